# Sourced by the scripts that drive the real program with synthetic key presses (xdotool) under
# Xvfb and openbox: tests/app/gui_teclado.sh (the Linux program) and
# scripts/windows-janela-teclado.sh (the Windows program under Wine). The functions expect $work
# (the run's folder: the program's output in $work/saida.log, the mark file $work/marca) and, once
# the program runs, its process in $pid.
# shellcheck disable=SC2154  # $work and $pid are the caller's
#
# A caller may change these after sourcing this file:
tecla_pausa=0.25     # seconds after each key press
captura_pausa=1      # seconds the screen is given to settle before a screenshot
espera_janela=30     # esperar_janela's limit in seconds when none is given
tela_largura=1024    # the Xvfb screen that geometria_cabe measures windows against
tela_altura=768
classe_foco=         # window class that esperar_janela may give the focus to (see there)

# The tools a screenshot needs, checked (and the folder made) when TCERO_GUI_CAPTURAS asks for
# screenshots; $1 is the hint that follows a missing tool's name.
ferramentas_captura() {
  local tool
  [[ -n "${TCERO_GUI_CAPTURAS:-}" ]] || return 0
  for tool in xwd xwininfo xwdtopnm pnmpaste pnmtopng; do
    command -v "$tool" > /dev/null || { echo "falta $tool $1"; exit 1; }
  done
  mkdir -p "$TCERO_GUI_CAPTURAS"
}

falha() {
  echo "FALHA: $*"
  echo "janela ativa: $(ativa)"
  capturar falha.png || true
  echo "--- saída do programa:"
  # Wine's output ends its lines with CR LF.
  tr -d '\r' 2> /dev/null < "$work/saida.log" || true
  exit 1
}
ativa() { xdotool getactivewindow getwindowname 2> /dev/null || true; }
# The visible windows of class $classe_foco, one "id title" a line.
janelas() {
  local w
  for w in $(xdotool search --onlyvisible --class "$classe_foco" 2> /dev/null); do
    echo "$w $(xdotool getwindowname "$w" 2> /dev/null)"
  done
}
# Waits until the active window's title matches the pattern (bash regular expression).
# With $classe_foco set (the program under Wine): under Wine with openbox a dialog that opens over
# its backdrop (FormBackShowModal) stays inactive, and the window under a closed one may get no
# focus back, so a window of that class and of the expected title that is visible for 2 s without
# being active is then given the focus with xdotool windowactivate (no key, no click; said on the
# output). The main window only so when it is the program's one visible window, so that a dialog
# still open is not passed over.
esperar_janela() {
  local padrao=$1 limite=${2:-$espera_janela} w id titulo inativa=0 visiveis
  for _ in $(seq 1 $((limite * 10))); do
    [[ "$(ativa)" =~ $padrao ]] && return 0
    kill -0 "$pid" 2> /dev/null || falha "o programa terminou esperando \"$padrao\""
    if [[ -n "$classe_foco" ]]; then
      visiveis=$(janelas)
      w=
      while read -r id titulo; do
        [[ "$titulo" =~ $padrao ]] && w=$id
      done <<< "$visiveis"
      if [[ -n "$w" && ! ( "$padrao" == '^VORB 8\.0' && $(wc -l <<< "$visiveis") -gt 1 ) ]]; then
        inativa=$((inativa + 1))
        if ((inativa >= 20)); then
          echo "   (Wine: \"$(xdotool getwindowname "$w")\" visível sem foco; foco dado pelo xdotool)"
          xdotool windowactivate --sync "$w" 2> /dev/null || true
          inativa=0
          sleep 0.5
        fi
      fi
    fi
    sleep 0.1
  done
  [[ -z "$classe_foco" ]] ||
    falha "a janela \"$padrao\" não ficou ativa em ${limite}s (janelas visíveis: $(janelas | cut -d' ' -f2- | paste -sd'|'))"
  falha "a janela \"$padrao\" não ficou ativa em ${limite}s"
}
# Key presses, one at a time with a pause, as typed by a person.
teclas() {
  for k in "$@"; do
    xdotool key --clearmodifiers "$k"
    sleep "$tecla_pausa"
  done
}
# The screen as the user sees it, saved as $TCERO_GUI_CAPTURAS/$1 (nothing without it). Xvfb's
# picture of the whole screen may leave a dialog opened over the window black (there is no
# compositor; the dialog's own picture is right), so a dialog, any active window whose title does
# not start with VORB, is laid over the screen's.
capturar() {
  [[ -n "${TCERO_GUI_CAPTURAS:-}" ]] || return 0
  sleep "$captura_pausa"
  local w x y
  xwd -root -silent | xwdtopnm 2> /dev/null > "$work/tela.pnm"
  w=$(xdotool getactivewindow)
  if [[ "$(ativa)" != VORB* ]]; then
    x=$(xwininfo -id "$w" | awk '/Absolute upper-left X/ {print $4}')
    y=$(xwininfo -id "$w" | awk '/Absolute upper-left Y/ {print $4}')
    xwd -id "$w" -silent | xwdtopnm 2> /dev/null > "$work/dialogo.pnm"
    pnmpaste "$work/dialogo.pnm" "$x" "$y" "$work/tela.pnm" > "$work/composta.pnm"
    mv "$work/composta.pnm" "$work/tela.pnm"
  fi
  pnmtopng "$work/tela.pnm" > "$TCERO_GUI_CAPTURAS/$1"
  echo "captura: $TCERO_GUI_CAPTURAS/$1"
}
# The active window's client area fits the screen (the window manager's frame aside: xdotool
# reports the position of a framed window inexactly, so only the size and the left edge count).
geometria_cabe() {
  # shellcheck disable=SC2034  # SCREEN and WINDOW: the eval sets them too
  local w X Y WIDTH HEIGHT SCREEN WINDOW
  w=$(xdotool getactivewindow)
  eval "$(xdotool getwindowgeometry --shell "$w")"
  ((X >= 0 && X + WIDTH <= tela_largura && HEIGHT <= tela_altura)) ||
    falha "$1 não cabe na tela de ${tela_largura}x${tela_altura}: ${WIDTH}x${HEIGHT}+${X}+${Y}"
  echo "$1: ${WIDTH}x${HEIGHT}"
}
# How many XML files in folder $1 are newer than $work/marca.
xml_novos() { find "$1" -maxdepth 1 -name '*.xml' -newer "$work/marca" | wc -l; }

# Steps both scripts take in the generator.
# April (three down in the month list, Alt+M) and entity 1, found through the search dialog (the
# button after the entity field, Alt+E); back on the main window.
escolher_abril_entidade_1() {
  teclas alt+m Down Down Down
  teclas alt+e Tab space
  esperar_janela '^Pesquisa de Empresas$'
  geometria_cabe "a pesquisa de empresas"
  teclas Home Return
  esperar_janela '^VORB 8\.0'
}
# After April's run, on its closing message: Enter closes it, and folder $1, made by the run,
# holds thirteen XML files newer than $work/marca, all well-formed; $2 (default $1) names the
# folder on the output.
conferir_abril() {
  local pasta=$1 n f
  teclas Return
  esperar_janela '^VORB 8\.0'
  [[ -d "$pasta" ]] || falha "a pasta automática $pasta não foi criada pela geração"
  n=$(xml_novos "$pasta")
  [[ $n -eq 13 ]] || falha "abril: $n arquivos XML em $pasta (esperados 13): $(ls "$pasta")"
  for f in "$pasta"/*.xml; do
    xmllint --noout "$f" || falha "XML malformado: $f"
  done
  echo "abril: 13 arquivos bem formados em ${2:-$pasta}"
}
