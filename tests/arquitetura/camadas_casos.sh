#!/usr/bin/env bash
# The layer check itself, on small trees of its own: a tree whose folders are one layer each and
# include downward passes; a layer entry that is a subfolder, an entry used twice, a folder
# missing from the list, an entry that is no folder, and an upward include each fail, naming why.
# Usage: camadas_casos.sh SOURCE_DIR
set -euo pipefail

verificador="$1/tests/arquitetura/camadas.sh"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# A tree: layers "baixo", "meio", "alto" (src/CAMADAS = $1), each with one file including below.
arvore() {
  local raiz="$work/$2"
  mkdir -p "$raiz/src/baixo/sub" "$raiz/src/meio" "$raiz/src/alto"
  printf '%s\n' "$1" > "$raiz/src/CAMADAS"
  echo '#include "baixo/sub/a.h"' > "$raiz/src/baixo/b.h"
  echo '#include "baixo/b.h"' > "$raiz/src/meio/m.cpp"
  echo '#include "meio/m.h"' > "$raiz/src/alto/a.cpp"
  echo "$raiz"
}

falhas=0
caso() {
  local nome=$1 esperado=$2 trecho=$3 raiz=$4 saida rc
  set +e
  saida=$(bash "$verificador" "$raiz" 2>&1)
  rc=$?
  set -e
  if [[ $esperado == passa && $rc -ne 0 ]] || [[ $esperado == falha && $rc -eq 0 ]] || ! grep -qF -- "$trecho" <<< "$saida"; then
    echo "FALHA: $nome (código $rc): $saida"
    falhas=$((falhas + 1))
  else
    echo "ok: $nome"
  fi
}

caso "uma camada por pasta" passa "3 camadas" "$(arvore $'baixo\nmeio\nalto' ok)"
caso "subpasta como camada" falha '"baixo/sub" não é uma pasta do primeiro nível' "$(arvore $'baixo\nbaixo/sub\nmeio\nalto' sub)"
caso "entrada repetida" falha '"meio" aparece duas vezes' "$(arvore $'baixo\nmeio\nmeio\nalto' dupla)"
caso "pasta fora da lista" falha "a pasta src/alto não está em src/CAMADAS" "$(arvore $'baixo\nmeio' falta)"
caso "entrada que não é pasta" falha '"nada" não é uma pasta de src/' "$(arvore $'baixo\nmeio\nalto\nnada' nada)"
raiz=$(arvore $'baixo\nmeio\nalto' subida)
echo '#include "alto/x.h"' >> "$raiz/src/meio/m.cpp"
caso "inclusão para cima" falha "meio/m.cpp inclui alto/x.h (meio não pode conhecer alto)" "$raiz"

((falhas == 0)) || exit 1
