#!/usr/bin/env bash
# Runs every test of a built tree: host unit and functional tests, front-end type check
# and unit tests, end-to-end tests in headless Chromium, the desktop window's smoke tests
# under Xvfb, the desktop entry in a scratch home, and the Windows host cross-built and tested under Wine. Run scripts/setup.sh
# first. ORVELI_TEST_WINDOWS=OFF leaves the Windows part out.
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

echo "== the desktop window's bulk road"
bash tests/smoke/gtk-bulk-road.sh build/orveli

echo "== files on the command line, one window per session"
bash tests/smoke/gtk-launch-files.sh build/orveli

echo "== desktop entry and MIME defaults"
bash tests/smoke/desktop-entry.sh build/orveli

echo "== Windows host under Wine"
if [ "${ORVELI_TEST_WINDOWS:-ON}" = OFF ]; then
  echo "left out (ORVELI_TEST_WINDOWS=OFF)"
else
  # The front end in dist/ was built by setup.sh; the Windows host packs it as it is.
  ORVELI_WIN_BUILD_UI=OFF bash scripts/windows-build-and-test.sh
fi
