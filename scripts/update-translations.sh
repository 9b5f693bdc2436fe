#!/usr/bin/env bash
# Extracts the texts to translate into po/quenvik.pot and merges them into every po/<language>.po
# (new texts come in untranslated, changed ones fuzzy). Run it after adding or changing a text,
# then translate the new msgstr entries; the build compiles the catalogues.
#   the resource module's tables (strings, dialog templates, the layer's strings, --help): every text
#   code elsewhere: the texts in AfxTranslate("...")
#   the version record: its comments
#   the desktop entry and the metainfo: their names, summaries and descriptions
# Usage: scripts/update-translations.sh
set -euo pipefail
cd "$(dirname "$0")/.."

pot=po/quenvik.pot
tables=(res/StringTable.cpp res/VerifyDialog.cpp res/AboutDialog.cpp platform/resources/LayerStrings.cpp cli/HelpText.h)
mapfile -t code < <(git ls-files '*.cpp' '*.h' | grep -Ev '^(tests|bench)/' | sort)

common=(--from-code=UTF-8 --add-comments=TRANSLATORS: --add-location=file --sort-by-file --package-name=Quenvik
        --msgid-bugs-address=https://quenvik.org --copyright-holder="The Quenvik project")
# xgettext warns of every "" in the tables (controls without a text), which are not extracted.
without_empty_warnings() {
    "$@" 2> >(grep -v -e 'Empty msgid' -e 'gettext("") returns' -e 'meta information, not the empty' >&2)
}
# The tables: every literal except the few that are not texts (po/not-texts.pot: font names).
without_empty_warnings xgettext "${common[@]}" --language=C++ --extract-all --exclude-file=po/not-texts.pot -o "$pot" "${tables[@]}"
xgettext "${common[@]}" --join-existing --language=C++ --keyword= --keyword=AfxTranslate --keyword=Translated:1 --keyword=AfxTranslatePlural:1,2 --keyword=TranslatedPlural:1,2 -o "$pot" "${code[@]}"
xgettext "${common[@]}" --join-existing --language=Desktop -o "$pot" res/quenvik.desktop.in
xgettext "${common[@]}" --join-existing --its=/usr/share/gettext/its/metainfo.its -o "$pot" res/quenvik.metainfo.xml.in
# The version record's comments, which the About box shows in the user's language: its VALUE
# line, read as the call that translates it, under the record source's own name.
record_texts=$(mktemp -d)
trap 'rm -rf "$record_texts"' EXIT
mkdir -p "$record_texts/res"
sed -n 's/^VALUE Comments *\(".*"\)$/AfxTranslate(\1);/p' res/quenvik.version.in >"$record_texts/res/quenvik.version.in"
xgettext "${common[@]}" --join-existing --language=C++ --keyword= --keyword=AfxTranslate --directory="$record_texts" \
    -o "$pot" res/quenvik.version.in
# A MIME type description, when the program declares one.
for mime in res/*mime*.xml*; do
    [[ -e $mime ]] && xgettext "${common[@]}" --join-existing --its=/usr/share/gettext/its/shared-mime-info.its -o "$pot" "$mime"
done

shopt -s nullglob
for po in po/*.po; do
    msgmerge --quiet --update --backup=none "$po" "$pot"
done
