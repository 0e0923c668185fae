#!/usr/bin/env bash
# Checks that the folders keep their layers: code of a folder includes only from its own
# folder and from folders of lower layers, a library links only libraries of its own
# folder or of lower layers, and no libraries link each other in a circle. Tests,
# benchmarks and fuzz targets (folders tests/, bench/, fuzz/) stand above every layer:
# they may include and link anything, but take part in the circle check.
# Prints each fault and exits with 1; silent and 0 when the house is in order.
# With --table it prints the table instead: one "<layer> <folder>" a line, from 1.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
[[ "${1:-}" == --table ]] || root=${1:-$root}

# The layers, bottom first; folders on one line are neighbours and do not use each other.
# The root README's layout table lists the same order.
layers=(
  "host"
  "foundation test_support combination"
  "pixels"
  "colour"
  "formats"
  "imaging plugins"
  "converter game frontend launcher setup assetgen"
  "soundmill"
  "e2e packaging"
)

declare -A layer_of
for i in "${!layers[@]}"; do
  for folder in ${layers[$i]}; do
    layer_of[$folder]=$i
    [[ "${1:-}" == --table ]] && echo "$((i + 1)) $folder"
  done
done
[[ "${1:-}" == --table ]] && exit 0

faults=0
fault() {
  echo "check-layers: $*" >&2
  faults=$((faults + 1))
}

# Every folder that builds something has its place in the table.
for cmake_file in "$root"/*/CMakeLists.txt; do
  folder=$(basename "$(dirname "$cmake_file")")
  [[ -n "${layer_of[$folder]+set}" ]] || fault "$folder/ is in no layer of the table"
done

is_test_path() {
  [[ "/$1/" == */tests/* || "/$1/" == */bench/* || "/$1/" == */fuzz/* ]]
}

# Include lines: "#include "<folder>/..."" in the folders of the table.
table=$(for folder in "${!layer_of[@]}"; do echo "$folder ${layer_of[$folder]}"; done)
include_faults=$(cd "$root" && find . -path ./build\* -prune -o -path ./.git -prune -o -type f \
    \( -name '*.cpp' -o -name '*.h' \) -print0 |
  xargs -0 grep -H '^[[:space:]]*#[[:space:]]*include[[:space:]]*"' |
  awk -v table="$table" '
    BEGIN { n = split(table, lines, "\n"); for (i = 1; i <= n; ++i) { split(lines[i], f, " "); layer[f[1]] = f[2] } }
    {
      file = substr($0, 3, index($0, ":") - 3)
      if (("/" file "/") ~ /\/(tests|bench|fuzz)\//) next
      included = $0; sub(/^[^"]*"/, "", included); sub(/".*/, "", included)
      folder = file; sub(/\/.*/, "", folder)
      target = included; if (sub(/\/.*/, "", target) == 0 || target == folder) next
      if (!(folder in layer) || !(target in layer)) next
      if (layer[target] >= layer[folder])
        printf "%s includes \"%s\" from %s/, which is not below %s/\n", file, included, target, folder
    }')
while IFS= read -r line; do
  [[ -n "$line" ]] && fault "$line"
done <<< "$include_faults"

# Libraries and their links, from the CMake files: one command per line, arguments
# separated by single spaces, comments dropped.
commands=$(find "$root" -path "$root/build*" -prune -o -path "$root/.git" -prune -o \
             -type f -name CMakeLists.txt -print | sort | while read -r cmake_file; do
  relative=${cmake_file#"$root"/}
  awk -v path="$relative" '
    { sub(/#.*/, ""); text = text " " $0
      depth += gsub(/\(/, "(") - gsub(/\)/, ")")
      if (depth == 0 && text ~ /[^ ]/) { gsub(/[ \t]+/, " ", text); print path ":" text; text = "" } }
  ' "$cmake_file"
done)

declare -A library_folder library_is_test
while IFS= read -r line; do
  relative=${line%%:*}
  read -r -a words <<< "${line#*:}"
  command=${words[0]%%(*}
  [[ "$command" == add_library ]] || continue
  name=${words[0]#*(}
  name=${name:-${words[1]}}
  [[ "$name" == *'$'* ]] && continue
  library_folder[$name]=${relative%%/*}
  is_test_path "$relative" && library_is_test[$name]=1
done <<< "$commands"

declare -A links
while IFS= read -r line; do
  relative=${line%%:*}
  read -r -a words <<< "${line#*:}"
  [[ "${words[0]%%(*}" == target_link_libraries ]] || continue
  name=${words[0]#*(}
  rest=("${words[@]:1}")
  if [[ -z "$name" ]]; then name=${rest[0]}; rest=("${rest[@]:1}"); fi
  [[ -n "${library_folder[$name]+set}" ]] || continue
  for dependency in "${rest[@]}"; do
    dependency=${dependency%)}
    [[ -n "${library_folder[$dependency]+set}" && "$dependency" != "$name" ]] || continue
    links[$name]+=" $dependency"
    [[ -n "${library_is_test[$name]+set}" ]] && continue
    from=${library_folder[$name]} to=${library_folder[$dependency]}
    [[ "$from" == "$to" ]] && continue
    [[ -n "${layer_of[$from]+set}" && -n "${layer_of[$to]+set}" ]] || continue
    if (( layer_of[$to] >= layer_of[$from] )); then
      fault "$relative: $name links $dependency of $to/, which is not below $from/"
    fi
  done
done <<< "$commands"

# Circles: a depth-first walk; a library met again while still on the path closes one.
declare -A state  # 1 on the path, 2 done
path=()
walk() {
  local name=$1 dependency
  state[$name]=1
  path+=("$name")
  for dependency in ${links[$name]:-}; do
    if [[ "${state[$dependency]:-0}" == 1 ]]; then
      local circle="" started=0 step
      for step in "${path[@]}"; do
        [[ "$step" == "$dependency" ]] && started=1
        (( started )) && circle+="$step -> "
      done
      fault "libraries link each other: $circle$dependency"
    elif [[ "${state[$dependency]:-0}" == 0 ]]; then
      walk "$dependency"
    fi
  done
  unset 'path[${#path[@]}-1]'
  state[$name]=2
}
for name in $(printf '%s\n' "${!library_folder[@]}" | sort); do
  [[ "${state[$name]:-0}" == 0 ]] && walk "$name"
done

if (( faults > 0 )); then
  echo "check-layers: $faults fault(s); the layers are listed in scripts/check-layers.sh" >&2
  exit 1
fi
