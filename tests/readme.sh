# The output shown in the README is what the program prints: the first
# ```text block under "## Output", its lines joined by line ends and with
# none after the last, exactly as the report ends.
. "$(dirname "$0")/lib.sh"

readme=${TRAPEZOID_README:?}
awk '/^## Output/ { section = 1 }
     section && /^```text$/ { inside = 1; next }
     inside && /^```$/ { exit }
     inside { print }' "$readme" | head -c -1 >"$work/readme-output.txt"

if [ ! -s "$work/readme-output.txt" ]; then
    echo "FAIL no \`\`\`text block under \"## Output\" in $readme"
    exit 1
fi
run
check "the README shows what the program prints" 0 "$(expected "$work/readme-output.txt")" /dev/null
finish
