# Sourced by the test scripts: a missing tool or display skips the test (exit 77), but
# in CI (CI=true) fails it, so that a green CI run means that every test ran.
skip_or_fail() {
  echo "skipped: $1"
  if [ "${CI:-}" = true ]; then
    echo "CI=true: a test that cannot run fails"
    exit 1
  fi
  exit 77
}
