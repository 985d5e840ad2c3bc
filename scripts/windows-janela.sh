#!/usr/bin/env bash
# Inside an X server (scripts/windows runs it under xvfb-run): starts openbox and the program
# without a console (vorb-tcero-janela.exe) in Wine, waits for each message it shows while the
# Firebird client is missing, takes a screenshot of each and answers it with Enter; the program
# must then end by itself. Usage: windows-janela.sh INSTALLATION_FOLDER DOCS_FOLDER
set -euo pipefail
inst=$1
docs=$2
openbox > /dev/null 2>&1 &
sleep 1
(cd "$inst" && exec wine vorb-tcero-janela.exe) > /dev/null 2>&1 &
pid=$!
trap 'kill $pid 2> /dev/null || true; wineserver -k 2> /dev/null || true' EXIT

captura() {
  xwd -root -silent | xwdtopnm 2> /dev/null | pnmtopng > "$1"
}

n=0
for tentativa in $(seq 1 90); do
  kill -0 "$pid" 2> /dev/null || break
  wid=$(xdotool search --onlyvisible --name '.' 2> /dev/null | tail -n 1 || true)
  if [[ -n "$wid" ]] && [[ -n "$(xdotool getwindowname "$wid" 2> /dev/null)" ]]; then
    sleep 1
    n=$((n + 1))
    nome=$(xdotool getwindowname "$wid")
    captura "$docs/wine-cliente-ausente-$n.png"
    echo "   mensagem $n: \"$nome\" -> $docs/wine-cliente-ausente-$n.png"
    xdotool windowactivate --sync "$wid" key Return 2> /dev/null || xdotool key Return
    sleep 2
  else
    sleep 1
  fi
  ((tentativa < 90)) || { echo "o programa não terminou depois das mensagens"; exit 1; }
done
wait "$pid" || true
((n > 0)) || { echo "nenhuma mensagem apareceu"; exit 1; }
echo "   o programa terminou depois de $n mensagem(ns)"
