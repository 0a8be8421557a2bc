# Fetches the validator of the packages' bills of materials, CycloneDX's
# own library and schemas for JavaScript, into the build tree: from npm, at
# the versions and checksums that tests/cyclonedx/package-lock.json pins,
# running no package's install scripts. CTest runs it before the tests
# that check a bill of materials (install, deb, source-package). It fetches
# nothing where an earlier run fetched that lock file's versions, or where
# the caller's NODE_PATH has the pinned version of the library already.
. "$(dirname "$0")/lib.sh"

pinned=${TRAPEZOID_REPORT_SOURCE_DIR:?}/tests/cyclonedx
: "${TRAPEZOID_REPORT_BUILD_DIR:?}"
into=$validator_dir
library=@cyclonedx/cyclonedx-library
require jq
want=$(jq -r --arg key "node_modules/$library" '.packages[$key].version' "$pinned/package-lock.json")

if cmp -s "$pinned/package-lock.json" "$into/fetched-package-lock.json"; then
    pass "$library $want is in the build tree, fetched by an earlier run"
    finish
fi
# The first folder of NODE_PATH that holds the library is the one node
# takes it from.
IFS=: read -r -a folders <<<"${NODE_PATH:-}"
for folder in "${folders[@]}"; do
    [ -f "$folder/$library/package.json" ] || continue
    found=$(jq -r .version "$folder/$library/package.json")
    if [ "$found" = "$want" ]; then
        pass "$library $want is on NODE_PATH, in $folder"
        finish
    fi
    echo "note: NODE_PATH has $library $found in $folder, not the pinned $want: fetching it"
    break
done

require npm
rm -rf "$into"
mkdir -p "$into"
cp "$pinned/package.json" "$pinned/package-lock.json" "$into/"
# npm's cache and logs stay in the build tree too, while it works, unless
# the caller names a cache of its own.
if (cd "$into" && npm ci --ignore-scripts --no-audit --no-fund --no-update-notifier \
    --cache "${npm_config_cache:-$into/npm-cache}") >"$work/npm.log" 2>&1; then
    cp "$pinned/package-lock.json" "$into/fetched-package-lock.json"
    rm -rf "$into/npm-cache"
    pass "npm ci fetched $library $want and what it needs, with the lock file's checksums"
else
    fail "npm ci could not fetch the validator from the npm registry:"
    tail -n 20 "$work/npm.log" | sed 's/^/    /'
fi
finish
