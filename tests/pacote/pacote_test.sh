#!/usr/bin/env bash
# The Debian package as an IT technician installs it: built with cpack from the build folder,
# checked with lintian, installed with apt-get on this machine (the tests run as root; removed
# afterwards), then the installed /usr/bin/vorb-tcero run on the sample with the user's VORB.INI in
# ~/.config/vorb-tcero/: the thirteen files of March are the same bytes the built program writes
# on a second copy of the sample. Also: the message that names both configuration folders when
# there is none, the manual page, and the desktop entry.
# Usage: pacote_test.sh SOURCE_DIR BUILD_DIR BUILT_EXECUTABLE        (exit 77: skipped)
set -euo pipefail

root=$1
build=$2
construido=$3

if [[ $(id -u) -ne 0 ]]; then
  echo "pacote: instalar com apt-get exige root; teste pulado"
  exit 77
fi
if dpkg-query -W -f='${Status}' vorb-tcero 2> /dev/null | grep -q "install ok installed"; then
  echo "pacote: já há um vorb-tcero instalado nesta máquina; o teste não mexe nele"
  exit 77
fi
for tool in cpack lintian desktop-file-validate man apt-get; do
  command -v "$tool" > /dev/null || { echo "falta $tool (scripts/deps instala)"; exit 1; }
done

work=$(mktemp -d)
instalado=0
cleanup() {
  if ((instalado)); then
    DEBIAN_FRONTEND=noninteractive apt-get purge -y -q vorb-tcero > /dev/null 2>&1 || true
  fi
  rm -rf "$work"
}
trap cleanup EXIT
falha() {
  echo "pacote: $*"
  exit 1
}

# 1. The package.
cpack -G DEB --config "$build/CPackConfig.cmake" -B "$work/deb" > "$work/cpack.log" 2>&1 || { cat "$work/cpack.log"; falha "cpack falhou"; }
deb=$(ls "$work"/deb/vorb-tcero_*_amd64.deb)
echo "pacote: $(basename "$deb") ($(du -k "$deb" | cut -f1) KiB)"
conteudo=$(dpkg-deb -c "$deb" | awk '{print $6}')
for f in ./usr/bin/vorb-tcero ./usr/share/applications/vorb-tcero.desktop \
  ./usr/share/icons/hicolor/scalable/apps/vorb-tcero.svg ./usr/share/icons/hicolor/48x48/apps/vorb-tcero.png \
  ./usr/share/man/man1/vorb-tcero.1.gz ./usr/share/doc/vorb-tcero/copyright ./usr/share/doc/vorb-tcero/changelog.gz; do
  grep -qx -- "$f" <<< "$conteudo" || falha "o pacote não tem $f"
done
depende=$(dpkg-deb -f "$deb" Depends)
for d in libfbclient2 qt6-translations-l10n libqt6widgets6 libqt6printsupport6; do
  [[ "$depende" == *"$d"* ]] || falha "Depends sem $d: $depende"
done
lintian --fail-on error "$deb" > "$work/lintian.log" 2>&1 || { cat "$work/lintian.log"; falha "lintian encontrou erros"; }
echo "pacote: lintian sem erros ($(grep -c '^W:' "$work/lintian.log" || true) aviso(s))"

# 2. Installed as the technician does it.
DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends "$deb" > "$work/apt.log" 2>&1 || { cat "$work/apt.log"; falha "apt-get install falhou"; }
instalado=1
desktop-file-validate /usr/share/applications/vorb-tcero.desktop || falha "entrada da área de trabalho inválida"
pagina=$(MANWIDTH=100 man -l /usr/share/man/man1/vorb-tcero.1.gz 2> "$work/man.err")
[[ ! -s "$work/man.err" ]] || { cat "$work/man.err"; falha "man -l reclamou da página"; }
for secao in "CÓDIGOS DE SAÍDA" "vorb-tcero gerar" "~/.config/vorb-tcero/VORB.INI" "TCERO_DB_USER"; do
  grep -qF -- "$secao" <<< "$pagina" || falha "a página de manual não traz \"$secao\""
done

# 3. Without a configuration file the message names where it was looked for.
export HOME="$work/home"
unset XDG_CONFIG_HOME
mkdir -p "$HOME"
set +e
saida=$(/usr/bin/vorb-tcero gerar --mes 03 2>&1)
rc=$?
set -e
[[ $rc -eq 3 ]] || falha "sem VORB.INI: código $rc (esperado 3): $saida"
[[ "$saida" == *"$HOME/.config/vorb-tcero/VORB.INI"* && "$saida" == *"/etc/vorb-tcero/VORB.INI"* ]] \
  || falha "sem VORB.INI, a mensagem não diz onde procurou: $saida"

# 4. The sample through the installed program, and the same sample through the built one.
bash "$root/scripts/create-sample" "$work/instalado" > /dev/null
bash "$root/scripts/create-sample" "$work/construido" > /dev/null
mkdir -p "$HOME/.config/vorb-tcero"
mv "$work/instalado/VORB.INI" "$HOME/.config/vorb-tcero/VORB.INI"
info=$(/usr/bin/vorb-tcero info 2>&1 || true)
grep -qx "configuracao=$HOME/.config/vorb-tcero/" <<< "$info" || falha "info não mostra a configuração do usuário: $info"
set +e
/usr/bin/vorb-tcero gerar --mes 03 > "$work/gerar.log" 2>&1
rc=$?
cp "$construido" "$work/construido/vorb-tcero"
"$work/construido/vorb-tcero" gerar --mes 03 > "$work/referencia.log" 2>&1
rc_ref=$?
set -e
[[ $rc -eq 0 || $rc -eq 1 ]] || { cat "$work/gerar.log"; falha "o programa instalado terminou com $rc"; }
[[ $rc -eq $rc_ref ]] || falha "instalado terminou com $rc e o construído com $rc_ref"
a="$work/instalado/VORB_8/TCE_RO/999/202403"
b="$work/construido/VORB_8/TCE_RO/999/202403"
n=$(find "$a" -maxdepth 1 -iname '*.xml' ! -iname 'LOG_ERROS.XML' | wc -l)
[[ $n -eq 13 ]] || falha "o programa instalado gravou $n arquivos em $a (esperados 13)"
for f in "$b"/*; do
  nome=$(basename "$f")
  [[ "$nome" == LOG_ERROS.XML ]] && continue
  cmp -s "$f" "$a/$nome" || falha "$nome difere do gravado pelo programa construído"
done
echo "pacote: instalado, 13 arquivos de março iguais aos do programa construído; removido ao fim"
