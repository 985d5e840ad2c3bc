#!/usr/bin/env bash
# Smoke test of the real executable under a real X server: on the sample databases, `vorb-tcero`
# with no arguments shows its main window; a click on "Gerar Arquivos" opens the generator window
# (which creates no folder until a run starts); SIGTERM then closes it cleanly, and the generator's
# choices are saved on the way out (section TCEROXML of VORB.INI).
# Without a display the program says so in one line and exits 2.
# Usage: janela_xvfb.sh SOURCE_DIR VORB_TCERO_EXECUTABLE
set -euo pipefail

root=$1
exe=$2
for tool in xvfb-run xdotool; do
  command -v "$tool" > /dev/null || { echo "falta $tool (scripts/deps instala)"; exit 1; }
done

work=$(mktemp -d)
cleanup() {
  rm -rf "$work"
}
trap cleanup EXIT

# No display: one line and exit code 2, without aborting.
set +e
msg=$(env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$exe" 2>&1)
rc=$?
set -e
[[ $rc -eq 2 ]] || { echo "sem monitor: código $rc (esperado 2): $msg"; exit 1; }
[[ $(printf '%s\n' "$msg" | wc -l) -eq 1 && "$msg" == *"nenhum monitor"* ]] || { echo "sem monitor: mensagem inesperada: $msg"; exit 1; }

bash "$root/scripts/create-sample" "$work" > /dev/null
cp "$exe" "$work/vorb-tcero"

cat > "$work/dentro.sh" << 'INNER'
set -euo pipefail
work=$1
unset QT_QPA_PLATFORM
source "$2/tests/app/programa_x.sh"
iniciar_programa
wid=
for _ in $(seq 1 100); do
  wid=$(xdotool search --onlyvisible --class vorb-tcero 2> /dev/null | head -n 1 || true)
  [[ -n "$wid" ]] && break
  kill -0 "$pid" 2> /dev/null || { echo "o programa terminou: $(cat "$work/saida.log")"; exit 1; }
  sleep 0.2
done
[[ -n "$wid" ]] || { echo "a janela principal não apareceu"; exit 1; }
echo "janela principal: $(xdotool getwindowgeometry "$wid" | tr '\n' ' ')"
sleep 1
grep -q TCEROXML "$work/VORB.INI" && { echo "VORB.INI já tinha a seção TCEROXML"; exit 1; }
# "Gerar Arquivos": the first button of the navigation bar (left column, under the banner and
# the group header).
xdotool mousemove --window "$wid" 100 111 click 1
sleep 2
kill -0 "$pid" || { echo "o programa terminou: $(cat "$work/saida.log")"; exit 1; }
[[ ! -e "$work/VORB_8/TCE_RO/999" ]] || { echo "abrir o gerador criou a pasta 999"; exit 1; }
# A service stop (SIGTERM) closes the program without a question, as "Sair" would.
kill -TERM "$pid"
for _ in $(seq 1 50); do
  kill -0 "$pid" 2> /dev/null || break
  sleep 0.2
done
if kill -0 "$pid" 2> /dev/null; then
  echo "o programa não terminou com SIGTERM"
  exit 1
fi
set +e
wait "$pid"
rc=$?
set -e
[[ $rc -eq 0 ]] || { echo "SIGTERM: código de saída $rc (esperado 0): $(cat "$work/saida.log")"; exit 1; }
echo "SIGTERM: o programa fechou"
grep -q '^\[TCEROXML\]' "$work/VORB.INI" || { echo "o gerador não estava aberto: VORB.INI sem a seção TCEROXML"; exit 1; }
echo "o gerador estava aberto e guardou as escolhas"
INNER

xvfb-run -a -s "-screen 0 1280x800x24" bash "$work/dentro.sh" "$work" "$root"
