#!/usr/bin/env bash
# Runs every test of a built tree: host unit and functional tests, front-end type check
# and unit tests, end-to-end tests in headless Chromium, and the desktop window's smoke
# test under Xvfb. Run scripts/setup.sh first.
set -euo pipefail
cd "$(dirname "$0")/.."

echo "== host tests"
ctest --test-dir build --output-on-failure -j2

echo "== front-end type check"
npm run --silent typecheck

echo "== front-end unit tests"
npx vitest run

echo "== end-to-end tests"
npx vitest run --config vitest.e2e.config.ts

echo "== desktop window smoke test"
bash tests/smoke/gtk-smoke.sh build/orveli
