#!/usr/bin/env bash
# Installs what is missing, builds the program and starts it.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/install-deps.sh
# Help and links reach the browser and the mail program through xdg-open.
scripts/install-deps.sh xdg-utils
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build build --parallel "$(nproc)" --target seitenlotse
exec build/seitenlotse "$@"
