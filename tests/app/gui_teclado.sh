#!/usr/bin/env bash
# The real program under a real X server (Xvfb at 1024x768 with the openbox window manager), on the
# sample databases, driven only by synthetic key presses (xdotool) as an accountant without a mouse
# would, and checked by what lands on disk and in the database:
#   1. the main window fits the screen with the generator open; Enter on "Gerar Arquivos" opens it;
#   2. April, entity found through the search dialog, Alt+G: thirteen well-formed files in the
#      automatic folder 001/202404, which did not exist before the run;
#   3. the folder dialog: Enter chooses the folder (no "Nova Pasta" box), Esc in the "Nova Pasta" box
#      creates nothing; a folder typed without its final "/" gets every file inside it, and March
#      asked into that April folder is written only after a question ("Não" leaves April's files);
#      April again there keeps the earlier set in anteriores/, and Alt+O compares with it in the
#      print preview;
#   4. March of a larger sample, Alt+C once the first file is written: "Geração Interrompida", and
#      the folder holds only what was written before the stop;
#   5. "Configurações > Entidades": a court code typed into the grid is stored in TABEMPRESA;
#   6. Alt+S and "Sim" end the program with exit code 0.
# With TCERO_GUI_CAPTURAS=DIR the screen is saved after the April run (gerador-1024x768.png) and
# with the cancel message (geracao-interrompida-1024x768.png).
# Usage: gui_teclado.sh SOURCE_DIR VORB_TCERO_EXECUTABLE
set -euo pipefail

root=$1
exe=$2
for tool in xvfb-run xdotool openbox xmllint isql-fb; do
  command -v "$tool" > /dev/null || { echo "falta $tool (scripts/deps instala)"; exit 1; }
done
source "$root/tests/app/teclado.sh"
ferramentas_captura "(scripts/deps instala)"

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# A March large enough that Cancel lands in the middle of the run.
bash "$root/scripts/create-sample" "$work" 20 > /dev/null
cp "$exe" "$work/vorb-tcero"

cat > "$work/dentro.sh" << 'INNER'
set -euo pipefail
work=$1
unset QT_QPA_PLATFORM
raiz="$work/VORB_8/TCE_RO"

openbox > /dev/null 2>&1 &
sleep 1

cd "$work"
source "$2/tests/app/programa_x.sh"
source "$2/tests/app/teclado.sh"
iniciar_programa

# 1. The main window, the keyboard on "Gerar Arquivos": Enter opens the generator.
esperar_janela '^VORB 8\.0 - MÓDULO TCE-RO' 60
sleep 1
teclas Return
# The generator shows no title of its own: it is given time to open before the keys go to it.
sleep 3
geometria_cabe "a janela principal com o gerador aberto"
[[ ! -e "$raiz/001" && ! -e "$raiz/999" ]] || falha "abrir o gerador criou pastas: $(ls "$raiz")"

# 2. April, entity 1 through the search dialog, Alt+G.
escolher_abril_entidade_1
pasta="$raiz/001/202404"
[[ ! -e "$pasta" ]] || falha "escolher mês e entidade criou a pasta $pasta"
touch "$work/marca"
sleep 1.1
teclas alt+g
esperar_janela '^(Aviso|Concluído\.)$' 180
conferir_abril "$pasta"
capturar gerador-1024x768.png

# 3. The folder dialog opens at the folder in the field; Enter chooses it; Esc in "Nova Pasta"
#    creates nothing; Alt+R leaves.
teclas alt+a Tab space
esperar_janela '^Selecione o Diretório$'
geometria_cabe "o diálogo de pastas"
teclas Return
sleep 1
esperar_janela '^VORB 8\.0'
teclas space
esperar_janela '^Selecione o Diretório$'
teclas alt+n
esperar_janela '^Nova Pasta$'
teclas Escape
esperar_janela '^Selecione o Diretório$'
teclas alt+r
esperar_janela '^VORB 8\.0'
criadas=$(find "$work" "$HOME" -maxdepth 6 -name 'Nova Pasta' -newer "$work/marca" 2> /dev/null | head -n 3 || true)
[[ -z "$criadas" ]] || falha "o diálogo de pastas criou: $criadas"
echo "diálogo de pastas: Enter e Esc não criaram pasta"

# 3b. A folder typed without its final "/" (the dialog's choice left the automatic folders off):
#     "Sim" creates it and every file lands inside it; March then asked into April's folder is
#     refused on "Não", the files untouched.
manual="$work/remessas/abril"
# From the month list, Tab goes to the folder field.
teclas alt+m Tab ctrl+a
xdotool type --delay 30 "$manual"
touch "$work/marca"
sleep 1.1
teclas alt+g
esperar_janela '^Salvar Arquivos em$'
teclas alt+s
esperar_janela '^(Aviso|Concluído\.)$' 180
conferir_abril "$manual"
[[ -f "$manual/LOG_ERROS.XML" ]] || falha "o registro de erros não está em $manual: $(ls "$manual")"
colados=$(find "$work/remessas" -maxdepth 1 -type f | head -n 3)
[[ -z "$colados" ]] || falha "arquivos fora da pasta digitada: $colados"
antes=$(md5sum "$manual"/*.xml)
teclas alt+m Up
teclas alt+g
esperar_janela '^Salvar Arquivos em$'
teclas alt+n
esperar_janela '^VORB 8\.0'
sleep 1
[[ "$(md5sum "$manual"/*.xml)" == "$antes" ]] || falha "março foi gravado na pasta de abril depois de \"Não\""
grep -q '<MesAnoMovimento>2024-04-30</MesAnoMovimento>' "$manual/Empenhos.xml" || falha "a pasta de abril não tem mais abril"
[[ ! -e "$manual/anteriores" ]] || falha "\"Não\" guardou a remessa de abril em anteriores/"
teclas alt+m Down
echo "pasta digitada sem barra: os arquivos dentro dela; março recusado na pasta de abril"

# 3c. April again into that folder: the set sent before goes to anteriores/; Alt+O compares the new
#     files with it ("Sim") in the print preview, which Esc closes.
touch "$work/marca"
sleep 1.1
teclas alt+g
esperar_janela '^(Aviso|Concluído\.)$' 180
conferir_abril "$manual"
conjuntos=$(find "$manual/anteriores" -mindepth 1 -maxdepth 1 -type d 2> /dev/null | wc -l)
((conjuntos == 1)) || falha "abril gerado de novo: $conjuntos conjunto(s) em $manual/anteriores (esperado 1)"
teclas alt+o
esperar_janela '^Comparar$'
teclas alt+s
esperar_janela '^RELATÓRIO DE COMPARAÇÃO DE REMESSAS$' 60
geometria_cabe "a visualização da comparação"
capturar comparacao-1024x768.png
teclas Escape
esperar_janela '^VORB 8\.0'
echo "abril gerado de novo: a remessa anterior guardada e comparada pela visualização"

# 4. March of the larger sample in the automatic folder, cancelled once its first file is written.
teclas alt+p alt+m Up
pasta="$raiz/001/202403"
touch "$work/marca"
sleep 1.1
teclas alt+g
for _ in $(seq 1 1800); do
  [[ $(xml_novos "$pasta" 2> /dev/null || echo 0) -ge 1 ]] && break
  sleep 0.05
done
xdotool key --clearmodifiers alt+c
esperar_janela '^Geração Interrompida$' 180
capturar geracao-interrompida-1024x768.png
n=$(xml_novos "$pasta")
((n >= 1 && n < 13)) || falha "março cancelado: $n arquivos XML novos em $pasta (esperado de 1 a 12)"
teclas Return
esperar_janela '^VORB 8\.0'
echo "março cancelado depois de $n arquivo(s)"

# 5. Sair closes the generator; "Configurações", "Entidades"; entity 5's court code typed and kept.
teclas alt+s
sleep 1
teclas Tab space Tab Return
esperar_janela '^Entidades$'
geometria_cabe "a janela de entidades"
teclas Down Down Down Down Right Right
xdotool type --delay 120 1416
teclas Return alt+o alt+v
esperar_janela '^VORB 8\.0'

# 6. Sair asks; "Sim" ends the program.
teclas alt+s
esperar_janela '^Atenção$'
teclas alt+s
for _ in $(seq 1 100); do
  kill -0 "$pid" 2> /dev/null || break
  sleep 0.1
done
kill -0 "$pid" 2> /dev/null && falha "o programa não terminou depois de Sair / Sim"
set +e
wait "$pid"
rc=$?
set -e
trap - EXIT
[[ $rc -eq 0 ]] || falha "código de saída $rc (esperado 0)"
echo "o programa terminou com 0"
INNER

xvfb-run -a -s "-screen 0 1024x768x24" bash "$work/dentro.sh" "$work" "$root"

# The court code typed in the grid is in the database.
user="${TCERO_DB_USER:-NVXVORB8}"
password="${TCERO_DB_PASSWORD:-tiwd}"
(
  umask 077
  printf "CONNECT '%s' USER '%s' PASSWORD '%s';\nSET LIST ON;\nSELECT CODAUDESP FROM TABEMPRESA WHERE EMPRESA = 5;\n" \
    "$work/VORB_8/ARQ2024/VORB2024.FDB" "${user//\'/\'\'}" "${password//\'/\'\'}" > "$work/consulta.sql"
)
codigo=$(isql-fb -q -i "$work/consulta.sql" | awk '/CODAUDESP/ {print $2}')
[[ "$codigo" == 1416 ]] || { echo "FALHA: TABEMPRESA.CODAUDESP da entidade 5 = \"$codigo\" (esperado 1416)"; exit 1; }
echo "entidades: código 1416 gravado na entidade 5"
