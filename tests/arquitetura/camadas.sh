#!/usr/bin/env bash
# Fails when an include between the folders of src/ runs upward: a lower layer that knows a higher
# one. The layers, lowest first, are the lines of src/CAMADAS, each a first-level folder of src/; a
# folder may include its own layer and any layer listed before it. Also fails when an entry is not
# a first-level folder (a subfolder, a name used twice, a folder that does not exist) or a folder
# of src/ has no entry: every folder is exactly one layer.
# Usage: camadas.sh SOURCE_DIR
set -euo pipefail

src="$1/src"
mapfile -t camadas < <(grep -v '^\s*#' "$src/CAMADAS" | sed 's/\s*$//' | grep -v '^$')

erros=0
declare -A posicao=()
for i in "${!camadas[@]}"; do
  c=${camadas[$i]}
  if [[ "$c" == */* ]]; then
    echo "src/CAMADAS: \"$c\" não é uma pasta do primeiro nível de src/ (uma pasta é uma camada só)"
    erros=$((erros + 1))
  elif [[ -n "${posicao[$c]+x}" ]]; then
    echo "src/CAMADAS: \"$c\" aparece duas vezes"
    erros=$((erros + 1))
  elif [[ ! -d "$src/$c" ]]; then
    echo "src/CAMADAS: \"$c\" não é uma pasta de src/"
    erros=$((erros + 1))
  fi
  posicao[$c]=$i
done
while IFS= read -r pasta; do
  [[ -n "${posicao[$pasta]+x}" ]] || { echo "a pasta src/$pasta não está em src/CAMADAS"; erros=$((erros + 1)); }
done < <(find "$src" -mindepth 1 -maxdepth 1 -type d -printf '%f\n' | sort)

# The layer of a path under src/: the position of its first-level folder.
camada_de() {
  local primeira=${1%%/*}
  echo "${posicao[$primeira]:--1}"
}

while IFS= read -r arquivo; do
  rel=${arquivo#"$src/"}
  [[ "$rel" == */* ]] || continue
  de=$(camada_de "$rel")
  ((de >= 0)) || continue  # reported above
  while IFS= read -r incluido; do
    [[ "$incluido" == */* ]] || continue
    para=$(camada_de "$incluido")
    ((para < 0)) && continue
    if ((para > de)); then
      echo "$rel inclui $incluido (${camadas[$de]} não pode conhecer ${camadas[$para]})"
      erros=$((erros + 1))
    fi
  done < <(sed -n 's/^\s*#\s*include\s*"\([^"]*\)".*/\1/p' "$arquivo")
done < <(find "$src" -name '*.cpp' -o -name '*.h' | sort)

if ((erros > 0)); then
  echo "$erros problema(s) nas camadas de src/CAMADAS"
  exit 1
fi
echo "nenhuma inclusão para cima entre as pastas de src/ (${#camadas[@]} camadas, uma por pasta)"
