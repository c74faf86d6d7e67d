#!/bin/sh
# Runs bench-pdf with LibreOffice beside it. LibreOffice is for this
# comparison only: it is installed here, never by scripts/setup.
set -e
here=$(cd "$(dirname "$0")/.." && pwd)
if ! command -v soffice >/dev/null 2>&1; then
    if [ "$(id -u)" -eq 0 ]; then apt-get install -y -q libreoffice-calc-nogui; else sudo apt-get install -y -q libreoffice-calc-nogui; fi
fi
cmake --build "$here/build" --target bench-pdf -j2
exec "$here/build/bin/bench-pdf" "$@"
