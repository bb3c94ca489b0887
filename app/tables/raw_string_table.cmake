# Writes the table file IN, byte for byte, as a C++ raw string literal into
# OUT, for a source file to include:  cmake -DIN=<tsv> -DOUT=<inc> -P <this>
file(READ "${IN}" table)
file(WRITE "${OUT}.tmp" "R\"table(${table})table\"\n")
file(RENAME "${OUT}.tmp" "${OUT}")
