#!/bin/sh
# Extracts the command line's texts into po/vellisk.pot and merges them into
# every po/LANGUAGE.po. Run after changing a text in app/cli.
set -eu
cd "$(dirname "$0")/.."
xgettext --from-code=UTF-8 --language=C++ --keyword=Tr --keyword=TrN:1,2 --keyword=N_ \
  --keyword=NP_:1,2 --add-comments=TRANSLATORS: --sort-by-file --package-name=vellisk \
  --package-version=1.05 --msgid-bugs-address="" \
  --output=po/vellisk.pot app/cli/*.cpp
for po in po/*.po; do
  [ -e "$po" ] || continue
  msgmerge --quiet --update --backup=none --no-fuzzy-matching "$po" po/vellisk.pot
done
