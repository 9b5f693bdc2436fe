#!/usr/bin/env bash
# quenvik-verify's bash completion, as bash-completion loads it: option names from the tool's
# --help, files after an option that takes a FILE or RECORD, the algorithms after --hash and
# --format, nothing after another that takes a value, directories for DIRECTORY.
# Usage: completion-test.sh COMPLETION_SCRIPT TOOL
set -uo pipefail
completion=$1 tool=$2
loader=/usr/share/bash-completion/bash_completion
[[ -r $loader ]] || { echo "FAIL: bash-completion is not installed ($loader)"; exit 1; }
# shellcheck disable=SC1090
source "$loader"
# shellcheck disable=SC1090
source "$completion"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work" && mkdir folder && touch disc.qvr
failures=0

# The completions offered for the command line `words` (the last one being completed), sorted.
complete_words() {
    COMP_WORDS=("$tool" "$@")
    COMP_CWORD=$#
    COMP_LINE="${COMP_WORDS[*]}"
    COMP_POINT=${#COMP_LINE}
    COMPREPLY=()
    _comp_quenvik_verify "$tool" "${COMP_WORDS[COMP_CWORD]}" "${COMP_WORDS[COMP_CWORD - 1]}"
    printf '%s\n' "${COMPREPLY[@]}" | sort | paste -sd ' '
}

expect() {
    local wanted=$1
    shift
    local got
    got=$(complete_words "$@")
    [[ $got == "$wanted" ]] || { echo "FAIL: '$*' offers '$got', not '$wanted'"; failures=$((failures + 1)); }
}

expect "--compare" --comp
expect "--file-by-file" --file
expect "--help" --he
expect "disc.qvr folder" --save ""
expect "disc.qvr folder" --compare ""
expect "disc.qvr" --compare=d
expect "" --jobs ""
expect "" --expected ""
expect "folder" ""
expect "folder" --file-by-file f
expect "disc.qvr folder" -c ""
expect "disc.qvr folder" --sums ""
expect "" -j ""
expect "sha1 sha224 sha256 sha3-256 sha3-512 sha384 sha512" --hash sha
expect "xxh128 xxh3 xxh64" -a x
expect "sfv sha1 sha224 sha256 sha3-256 sha3-512 sha384 sha512" --format s
expect "--save --sfv --status --strict --sums" --s
exit $((failures > 0))
