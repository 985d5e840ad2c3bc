#!/usr/bin/env bash
# The Windows program without a console (vorb-tcero-janela.exe) under Wine, on a real X server
# (Xvfb at 1024x768 with the openbox window manager), on a fresh sample reached through the
# Linux Firebird server on 127.0.0.1:3050, driven only by synthetic key presses (xdotool) as an
# accountant without a mouse would, and checked by what lands on disk and in the database — the
# Windows counterpart of tests/app/gui_teclado.sh:
#   1. the main window fits the screen; Enter on "Gerar Arquivos" opens the generator;
#   2. April, entity 1 found through the search dialog, Alt+G: thirteen well-formed files
#      (xmllint) in the automatic folder C:\VORB_8\TCE_RO\001\202404, which did not exist before;
#   3. "Configurações > Entidades": court code 1416 typed into entity 5's row, read back from
#      TABEMPRESA with isql-fb through the server;
#   4. Alt+S and "Sim" end the program; Wine hands the program's exit code to the `wine` process
#      that started it, and it must be 0.
# The program runs from C:\VORB_8\TCE_RO_GUI (a copy of the installation, removed at the end) with
# a VORB.INI naming the server and the database path as the server sees it. The automatic folders
# it makes under C:\VORB_8\TCE_RO are removed at the end too (only those this run created).
#
# The script starts its own X server: called from outside one, it runs itself again under
# `xvfb-run -a -s "-screen 0 1024x768x24"` (scripts/windows calls it as a plain command).
#
# Usage: scripts/windows-janela-teclado.sh INSTALLATION_DIR
#   INSTALLATION_DIR  vorb-tcero-janela.exe, vorb-tcero.exe and their DLLs (cmake --install of the
#                     Windows build); fbclient.dll is copied into it from the cache when missing
#   TCERO_GUI_CAPTURAS=DIR  screenshots: wine-gerador-1024x768.png after the April run and
#                     wine-entidades-1024x768.png of the entities window (default: none)
#   TCERO_WIN_CACHE   cache folder of scripts/windows (default: ~/.cache/vorb-tcero-windows)
# WINEPREFIX, WINEDEBUG and WINEDLLOVERRIDES are set as scripts/windows sets them.
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
script="$root/scripts/$(basename "${BASH_SOURCE[0]}")"

[[ $# -eq 1 && -n "$1" ]] || { echo "uso: $(basename "$0") PASTA_DA_INSTALACAO" >&2; exit 2; }
inst=$(cd "$1" && pwd)

# Outside an X server of its own: the same script again, inside Xvfb.
if [[ -z "${TCERO_WIN_TECLADO_XVFB:-}" ]]; then
  command -v xvfb-run > /dev/null || { echo "falta xvfb-run (scripts/windows deps instala)"; exit 1; }
  inicio=$SECONDS
  rc=0
  TCERO_WIN_TECLADO_XVFB=1 xvfb-run -a -s "-screen 0 1024x768x24" bash "$script" "$inst" || rc=$?
  echo "tempo: $((SECONDS - inicio)) s"
  exit "$rc"
fi

cache="${TCERO_WIN_CACHE:-$HOME/.cache/vorb-tcero-windows}"
export WINEPREFIX="${WINEPREFIX:-$cache/wine}"
export WINEDEBUG=-all
export WINEDLLOVERRIDES="mscoree,mshtml="   # no Mono/Gecko download prompts
unset QT_QPA_PLATFORM                       # Wine forwards no QT_* variable; none is meant here
export ISC_USER="${TCERO_DB_USER:-NVXVORB8}" ISC_PASSWORD="${TCERO_DB_PASSWORD:-tiwd}"

for tool in wine xdotool openbox xmllint isql-fb; do
  command -v "$tool" > /dev/null || { echo "falta $tool (scripts/windows deps instala)"; exit 1; }
done
# The key presses, waits and screenshots that tests/app/gui_teclado.sh drives the Linux program
# with; Wine is slower than the native program, so the pauses and limits are longer, and it may
# leave a window without the focus (see esperar_janela).
source "$root/tests/app/teclado.sh"
tecla_pausa=0.4
captura_pausa=1.5
espera_janela=60
classe_foco=vorb-tcero-janela
ferramentas_captura "(scripts/windows deps instala)"
[[ -z "${TCERO_GUI_CAPTURAS:-}" ]] || TCERO_GUI_CAPTURAS=$(cd "$TCERO_GUI_CAPTURAS" && pwd)
for f in vorb-tcero-janela.exe vorb-tcero.exe Qt6Core.dll Qt6Widgets.dll plugins/platforms/qwindows.dll; do
  [[ -f "$inst/$f" ]] || { echo "FALHA: a instalação $inst não tem $f"; exit 1; }
done
[[ -f "$WINEPREFIX/system.reg" ]] || { echo "FALHA: o prefixo do Wine $WINEPREFIX não existe (scripts/windows janela o cria)"; exit 1; }

# The Firebird client for Windows, built by scripts/windows (stage "cliente").
if [[ ! -f "$inst/fbclient.dll" ]]; then
  cliente=$(ls -d "$cache"/fbclient-*/ 2> /dev/null | tail -n 1 || true)
  [[ -n "$cliente" && -f "$cliente/fbclient.dll" ]] ||
    { echo "FALHA: fbclient.dll não está em $inst nem em $cache/fbclient-*/ (scripts/windows cliente)"; exit 1; }
  cp "$cliente/fbclient.dll" "$inst/"
fi
"$root/scripts/firebird-server" start > /dev/null ||
  { echo "FALHA: o servidor Firebird em 127.0.0.1:3050 não está disponível"; exit 1; }

# The sample: under /tmp, since a Firebird path may not hold ':' (the Wine prefix's may not either).
work=$(mktemp -d)
win_vorb="$WINEPREFIX/drive_c/VORB_8"
win_prog="$win_vorb/TCE_RO_GUI"
raiz="$win_vorb/TCE_RO"                 # VarLocalServidor: Diretorio_Servidor + "TCE_RO\"
pasta="$raiz/001/202404"                # the automatic folder of April, entity 1 (UG 001)
pid=
# What this run makes under C:\VORB_8 goes at the end: the program's folder, and of the folders the
# program makes (the workstation's ARQ2024 for TCEPIPARAM.ini, TCE_RO, the entity's and the
# month's folders) those that were not there before. Only these names: other stages of
# scripts/windows may use C:\VORB_8 of the same prefix at the same time.
remover=("$work" "$win_prog")
for p in "$win_vorb/ARQ2024" "$raiz" "$raiz/001" "$pasta"; do
  [[ -e "$p" ]] || remover+=("$p")
done
# The program goes before the X server does: SIGTERM to its Wine process, SIGKILL after 5 s.
source "$root/tests/app/programa_x.sh"
limpar() {
  parar_programa
  rm -rf "${remover[@]}"
  [[ -d "$win_vorb" ]] && rmdir "$win_vorb" 2> /dev/null || true
}
trap limpar EXIT

[[ ! -e "$pasta" ]] ||
  { echo "FALHA: a pasta $pasta já existe (de uma execução anterior?); apague-a e rode de novo"; exit 1; }
[[ ! -e "$win_prog" ]] ||
  { echo "FALHA: $win_prog já existe (de uma execução anterior?); apague-a e rode de novo"; exit 1; }

bash "$root/scripts/create-sample" "$work" 1 > /dev/null
# The workstation's year folder, as the suite's installation leaves it: choosing an entity writes
# C:\VORB_8\ARQ2024\TCEPIPARAM.ini there (with a server, "D" paths are the workstation's).
mkdir -p "$win_vorb/ARQ2024"
cp -a "$inst" "$win_prog"
printf '[VORB]\r\nAno=2024\r\nServidor=localhost\r\nSO_Servidor=LINUX\r\nCaminho_Base_Dados=%s/VORB_8/\r\nDiretorio_Servidor=C:\\VORB_8\\\r\n' \
  "$work" > "$win_prog/VORB.INI"

# Court code of an entity, read through the server.
codigo_tce() {
  printf 'SET LIST ON;\nSELECT CODAUDESP FROM TABEMPRESA WHERE EMPRESA = %d;\n' "$1" |
    isql-fb -q "localhost:$work/VORB_8/ARQ2024/VORB2024.FDB" | awk '/CODAUDESP/ {print $2}'
}

antes=$(codigo_tce 5) || { echo "FALHA: a amostra não foi lida pelo servidor"; exit 1; }
[[ "$antes" != 1416 ]] || { echo "FALHA: a entidade 5 da amostra já tem o código 1416"; exit 1; }

openbox > /dev/null 2>&1 &
sleep 1

(cd "$win_prog" && exec wine vorb-tcero-janela.exe) > "$work/saida.log" 2>&1 &
pid=$!

# 1. The main window, the keyboard on "Gerar Arquivos": Enter opens the generator.
esperar_janela '^VORB 8\.0 - M.+DULO TCE-RO' 120
echo "janela principal: \"$(ativa)\""
sleep 2
teclas Return
# The generator shows no title of its own: it is given time to open before the keys go to it.
sleep 5
esperar_janela '^VORB 8\.0'
geometria_cabe "a janela principal com o gerador aberto"
[[ ! -e "$pasta" ]] || falha "abrir o gerador criou a pasta $pasta"

# 2. April, entity 1 through the search dialog, Alt+G.
escolher_abril_entidade_1
[[ ! -e "$pasta" ]] || falha "escolher mês e entidade criou a pasta $pasta"
touch "$work/marca"
sleep 1.1
teclas alt+g
esperar_janela '^(Aviso|Conclu.+do\.)$' 600
echo "fim da geração: \"$(ativa)\""
conferir_abril "$pasta" 'C:\VORB_8\TCE_RO\001\202404'
capturar wine-gerador-1024x768.png

# 3. Sair closes the generator; "Configurações", "Entidades"; entity 5's court code typed and kept.
teclas alt+s
sleep 2
teclas Tab space Tab Return
esperar_janela '^Entidades$'
geometria_cabe "a janela de entidades"
sleep 1
teclas Down Down Down Down Right Right
xdotool type --delay 150 1416
teclas Return
capturar wine-entidades-1024x768.png
teclas alt+o alt+v
esperar_janela '^VORB 8\.0'
codigo=$(codigo_tce 5)
[[ "$codigo" == 1416 ]] || falha "TABEMPRESA.CODAUDESP da entidade 5 = \"$codigo\" (esperado 1416)"
echo "entidades: código 1416 gravado na entidade 5 (lido pelo servidor)"

# 4. Sair asks; "Sim" ends the program: its windows close, then the process ends with Wine
#    handing its exit code to the `wine` command that started it.
teclas alt+s
esperar_janela '^Aten.+o$'
teclas alt+s
for _ in $(seq 1 300); do
  [[ -z "$(janelas)" ]] && break
  kill -0 "$pid" 2> /dev/null || break
  sleep 0.1
done
[[ -z "$(janelas)" ]] || falha "as janelas do programa não fecharam depois de Sair / Sim"
echo "Sair / Sim: as janelas fecharam"
inicio_saida=$SECONDS
for _ in $(seq 1 600); do
  kill -0 "$pid" 2> /dev/null || break
  sleep 0.1
done
kill -0 "$pid" 2> /dev/null &&
  falha "as janelas fecharam, mas o processo não terminou em 60 s depois de Sair / Sim"
set +e
wait "$pid"
rc=$?
set -e
pid=
[[ $rc -eq 0 ]] || falha "código de saída $rc (esperado 0)"
echo "o programa terminou com 0 ($((SECONDS - inicio_saida)) s depois de fechar as janelas)"
