# Prints 22 rows of 80 columns in the looks of a light theme's programs (256-colour and RGB text,
# italic, dim, curly underline, a pale background), then a row of 40 CJK characters across the
# page; the cursor ends on the row after it.
styles=("38;5;24" "38;2;120;40;160" "3;38;5;88" "2" "3;2;34" "48;5;229;38;5;17" "1;38;2;0;90;0"
  "4:3;35")
for ((row = 0; row < 22; row++)); do
  line=""
  for ((part = 0; part < 8; part++)); do
    style=${styles[$(((row + part) % ${#styles[@]}))]}
    line+=$(printf '\033[%sm%-10s\033[0m' "$style" "r${row}p${part}")
  done
  printf '%s\n' "$line"
done
printf '\033[38;5;130m'
for ((i = 0; i < 40; i++)); do printf '\xe6\xbc\xa2'; done
printf '\033[0m\n'
