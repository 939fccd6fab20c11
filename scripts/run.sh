#!/usr/bin/env bash
# Sets up, builds and starts NewArvane.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/build.sh
exec build/bin/NewArvane "$@"
