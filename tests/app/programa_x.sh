# Sourced by the scripts that run the real program under Xvfb: starts it in the background (pid in
# $pid, output in $work/saida.log) and makes sure it is gone before the X server, since it holds the
# embedded database's locks: SIGTERM, then SIGKILL after five seconds.
# scripts/windows-janela-teclado.sh starts the Windows program through Wine itself and uses only
# parar_programa, which does nothing while $pid is empty.
iniciar_programa() {
  "$work/vorb-tcero" > "$work/saida.log" 2>&1 &
  pid=$!
  trap parar_programa EXIT
}

parar_programa() {
  [[ -n "${pid:-}" ]] || return 0
  kill "$pid" 2> /dev/null || return 0
  for _ in $(seq 1 25); do
    kill -0 "$pid" 2> /dev/null || return 0
    sleep 0.2
  done
  kill -9 "$pid" 2> /dev/null || true
  wait "$pid" 2> /dev/null || true
}
