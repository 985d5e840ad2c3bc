#!/usr/bin/env bash
# Fails when an include between the folders of src/ runs upward: a lower layer that knows a higher
# one. The layers, lowest first, are the lines of src/CAMADAS (a folder, or a subfolder where one
# folder holds two layers); a folder may include its own layer and any layer listed before it.
# Usage: camadas.sh SOURCE_DIR
set -euo pipefail

src="$1/src"
mapfile -t camadas < <(grep -v '^\s*#' "$src/CAMADAS" | sed 's/\s*$//' | grep -v '^$')

# The layer of a path under src/: the longest entry of CAMADAS that is a prefix of it.
camada_de() {
  local caminho=$1 melhor=-1 tamanho=0 i
  for i in "${!camadas[@]}"; do
    local c=${camadas[$i]}
    if [[ "$caminho" == "$c/"* && ${#c} -gt $tamanho ]]; then
      melhor=$i tamanho=${#c}
    fi
  done
  echo "$melhor"
}

erros=0
while IFS= read -r arquivo; do
  rel=${arquivo#"$src/"}
  [[ "$rel" == */* ]] || continue
  de=$(camada_de "$rel")
  if ((de < 0)); then
    echo "pasta fora de src/CAMADAS: $rel"
    erros=$((erros + 1))
    continue
  fi
  while IFS= read -r incluido; do
    para=$(camada_de "$incluido")
    ((para < 0)) && continue
    if ((para > de)); then
      echo "$rel inclui $incluido (${camadas[$de]} não pode conhecer ${camadas[$para]})"
      erros=$((erros + 1))
    fi
  done < <(sed -n 's/^\s*#\s*include\s*"\([^"]*\)".*/\1/p' "$arquivo")
done < <(find "$src" -name '*.cpp' -o -name '*.h' | sort)

if ((erros > 0)); then
  echo "$erros inclusão(ões) contra as camadas de src/CAMADAS"
  exit 1
fi
echo "nenhuma inclusão para cima entre as pastas de src/ (${#camadas[@]} camadas)"
