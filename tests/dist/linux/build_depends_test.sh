#!/usr/bin/env bash
# build_depends_test.sh CONTROL CMAKE-CACHE [LEFT-OUT]: every CMake package
# configuration that the configure step loaded (the *_DIR entries of its cache)
# comes from a Debian package that the Build-Depends of CONTROL name, or that
# one of those brings as a hard dependency (Depends or Pre-Depends, followed
# through). A Recommends does not count: the Debian builders install none.
# LEFT-OUT, when given, is taken as though the control did not name it.
set -euo pipefail
control=$1 cache=$2 left_out=${3:-}

# The source paragraph's build relations, one alternative a line: versions,
# architecture lists, build profiles and architecture qualifiers dropped.
build_depends() {
  awk '/^$/ { exit }
       /^#/ { next }
       /^[^ \t]/ { keep = tolower($1) ~ /^build-depends(-arch|-indep)?:$/; sub(/^[^:]*:/, "") }
       keep { print }' "$control" |
    tr ',|' '\n\n' | sed -E 's/\([^)]*\)//g; s/\[[^]]*\]//g; s/<[^>]*>//g; s/:[a-z0-9]+//; s/[[:space:]]//g' |
    grep -Fvx -e '' -e "$left_out" || true
}

# The installed packages that the named ones bring through their hard
# dependencies, themselves included; a virtual name stands for its installed
# providers, and of alternatives each one installed counts.
hard_closure() {
  dpkg-query -W -f='${db:Status-Abbrev}\t${Package}\t${Provides}\t${Pre-Depends}, ${Depends}\n' |
    awk -F'\t' -v seeds="$1" '
      function names(relation, out,    parts, n, i) {
        n = split(relation, parts, /[,|]/)
        for (i = 1; i <= n; i++) {
          gsub(/\([^)]*\)|:[a-z0-9]+|[ \t]/, "", parts[i])
          if (parts[i] != "") out[parts[i]] = 1
        }
      }
      function take(name,    p, n, i) {
        if (name in installed) {
          if (!(name in seen)) { seen[name] = 1; queue[++last] = name }
          return
        }
        n = split(providers[name], p, " ")
        for (i = 1; i <= n; i++) take(p[i])
      }
      $1 ~ /^ii/ {
        installed[$2] = 1; depends[$2] = $4
        delete provided; names($3, provided)
        for (v in provided) providers[v] = providers[v] " " $2
      }
      END {
        n = split(seeds, first, "\n")
        for (i = 1; i <= n; i++) if (first[i] != "") take(first[i])
        for (head = 1; head <= last; head++) {
          delete next_names; names(depends[queue[head]], next_names)
          for (d in next_names) take(d)
        }
        for (s in seen) print s
      }'
}

# "FILE<tab>PACKAGES" for the files given on standard input, PACKAGES
# comma-separated, for those that a package holds. One query for them all:
# each query reads the whole package database. With merged /usr a file may be
# named below a link such as /lib, so its other names are asked for too.
owners_of() {
  local files=() path
  while IFS= read -r path; do
    files+=("$path" "$(readlink -f "$path")" "/usr$path")
  done
  dpkg -S "${files[@]}" 2>/dev/null | grep -v '^diversion' |
    sed -E 's/^(.*): (\/.*)$/\2\t\1/; s/:[a-z0-9]+//g; s/, /,/g' || true
}

[ -f "$cache" ] || { echo "no cache $cache"; exit 2; }
allowed=$(hard_closure "$(build_depends)")
# NAME<tab>CONFIG for each package configuration the cache names.
configs=$(grep -E '^[A-Za-z0-9_.+-]+_DIR:PATH=/' "$cache" | while IFS= read -r entry; do
  name=${entry%%_DIR:PATH=*} dir=${entry#*_DIR:PATH=}
  for candidate in "$dir/${name}Config.cmake" "$dir/${name,,}-config.cmake"; do
    [ -f "$candidate" ] && printf '%s\t%s\n' "$name" "$candidate" && break
  done
done || true)
if [ -z "$configs" ]; then
  echo "FAILED: $cache names no package configuration"
  exit 1
fi
owners=$(cut -f2 <<<"$configs" | owners_of)
failures=0 checked=0
while IFS=$'\t' read -r name config; do
  checked=$((checked + 1))
  held_by=""
  for path in "$config" "$(readlink -f "$config")" "/usr$config"; do
    held_by=$(awk -F'\t' -v f="$path" '$1 == f { print $2; exit }' <<<"$owners")
    [ -n "$held_by" ] && break
  done
  if [ -z "$held_by" ]; then
    echo "FAILED: $name ($config) comes from no Debian package"
    failures=$((failures + 1))
  elif ! tr ',' '\n' <<<"$held_by" | grep -qFxf - <(echo "$allowed"); then
    echo "FAILED: $config is in $held_by, which the Build-Depends neither name nor bring"
    failures=$((failures + 1))
  fi
done <<<"$configs"

if [ "$failures" -ne 0 ]; then
  echo "$failures of $checked package configurations come from packages the build does not name"
  exit 1
fi
echo "build depends: the $checked package configurations come from named packages"
