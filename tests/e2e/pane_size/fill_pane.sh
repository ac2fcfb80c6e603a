# Prints 30 rows of 120 columns in many looks (16, 256 and RGB colours, bold, dim, italic,
# underline, blink, reverse, strike-through), and on row 30 text right of column 80 only; the
# cursor ends at the start of row 30.
styles=("31" "1;32" "4;33" "7;34" "38;5;208" "48;5;22" "38;2;200;100;50" "45;97" "3;36" "2;37"
  "9;35" "5;41" "1;4;38;5;51;48;2;10;20;30")
for ((row = 0; row < 30; row++)); do
  line=""
  for ((part = 0; part < 12; part++)); do
    style=${styles[$(((row + part) % ${#styles[@]}))]}
    line+=$(printf '\033[%sm%-10s\033[0m' "$style" "r${row}p${part}")
  done
  printf '%s\n' "$line"
done
printf '%80s' ''
for ((part = 8; part < 12; part++)); do printf '\033[%sm%-10s\033[0m' "${styles[part]}" "r30p${part}"; done
printf '\r'
