# The check runner of the shell tests: `check WHAT COMMAND...` runs the
# command, counts it as passed or failed, and says which.
passed=0
failed=0
check() {
    local what=$1
    shift
    if "$@"; then
        passed=$((passed + 1))
        echo "ok   $what"
    else
        failed=$((failed + 1))
        echo "FAIL $what"
    fi
}
