#!/usr/bin/env bash
# The objects of the wide kernel paths must not run their instructions before a path is chosen
# or outside their path: no start-up code (a global constructor would run on every processor),
# and no function the linker may pick instead of another object's copy (an inline function or
# template from a header) may use instructions beyond plain x86-64.
# Usage: check-wide-objects.sh OBJECT...
set -euo pipefail
status=0
for object in "$@"; do
  if nm "$object" | grep -q '_GLOBAL__sub_I'; then
    echo "$object: has start-up code (a global constructor)"
    status=1
  fi
  # Weak (shared) functions: their disassembly must hold no VEX/EVEX or BMI instruction.
  for symbol in $(nm "$object" | awk '$2 == "W" { print $3 }'); do
    if objdump -d --no-show-raw-insn --disassemble="$symbol" "$object" |
      grep -E '^\s+[0-9a-f]+:\s+(v[a-z0-9]+|shlx|shrx|sarx|andn|bzhi|pdep|pext|tzcnt|lzcnt|popcnt|movbe|kmov[a-z]*)\s' >/dev/null; then
      echo "$object: shared function $(echo "$symbol" | c++filt) uses instructions of the wide path"
      status=1
    fi
  done
done
[ $status -eq 0 ] && echo "$# wide kernel objects checked"
exit $status
