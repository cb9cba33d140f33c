#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Copyright (C) 2026 Orvane developers
# Runs the built "orvane-calc batch" with --output onto every kind of target
# a user may name, and checks that nothing is lost and nothing exposed:
# pipes and devices written directly, the process's own descriptors written
# in place, symbolic links followed, modes and owners kept, long names,
# folders that take no new file, sticky folders, and signals in the middle of
# a batch.
set -u
calc=$1
work=$(mktemp -d)
# Reachable by the unprivileged user of the permission cases.
chmod 0711 "$work"
trap 'rm -rf "$work"' EXIT
cd "$work" || exit 1
failures=0

fail() {
  echo "FAIL: $*"
  failures=$((failures + 1))
}

input=$'event,days\n01/05/2000,10\n'
answer=$'event,days,answer,error\n01/05/2000,10,Abt 26 December 1999,'
printf '%s' "$input" >in.csv

# run ARGS...: the batch on in.csv; its status in $status, stderr in $err.
run() {
  err=$(LC_ALL=C "$calc" batch birth --input in.csv "$@" 2>&1 >stdout.txt)
  status=$?
}
expect_ok() {  # WHAT
  [[ $status == 0 && -z $err ]] || fail "$1: status $status, [$err]"
}
leftovers() {  # FOLDER: the temporary files left in it
  find "$1" -maxdepth 1 -name '.orvane-*' | wc -l
}

# "-" is standard output for --output and standard input for --input.
run --output -
expect_ok "--output -"
[[ $(cat stdout.txt) == "$answer" && ! -e ./- ]] || fail "--output - wrote [$(cat stdout.txt)]"
out=$(LC_ALL=C "$calc" batch birth --input - <in.csv 2>&1)
[[ $out == "$answer" ]] || fail "--input - gave [$out]"

# The answers never go onto the input, by whatever name: refused before
# anything is read, the input untouched and no file left beside it.
ln -s in.csv link.csv
ln in.csv hard.csv
mkdir sub
over="is the input file 'in.csv': writing the answers there would overwrite it; name another file"
for target in in.csv ./in.csv sub/../in.csv link.csv hard.csv "$PWD/in.csv"; do
  run --output "$target"
  [[ $status == 2 && $err == "orvane-calc: --output '$target' $over" ]] ||
    fail "--output $target onto the input: status $status, [$err]"
done
err=$(LC_ALL=C "$calc" batch birth 2>&1 <in.csv >>in.csv)
status=$?
[[ $status == 2 && $err == "orvane-calc: the standard output is the input file (standard input): writing the answers there would overwrite it; name another file" ]] ||
  fail "standard input appended to itself: status $status, [$err]"
[[ $(cat in.csv) == "${input%$'\n'}" && $(leftovers .) == 0 ]] ||
  fail "a refused output changed the input or left a file"
rm link.csv hard.csv
rmdir sub

# Standard output that cannot be written: the rows are lost, and it says so.
for redirect in full closed; do
  if [[ $redirect == full ]]; then
    err=$("$calc" batch birth --input in.csv 2>&1 >/dev/full)
  else
    err=$("$calc" batch birth --input in.csv 2>&1 >&-)
  fi
  status=$?
  [[ $status == 2 && $err == "orvane-calc: cannot write the standard output: "* ]] ||
    fail "batch onto a $redirect standard output: status $status, [$err]"
done

# A named pipe with a reader: the reader gets the rows, the pipe stays a pipe.
mkfifo pipe
cat pipe >from_pipe.txt &
reader=$!
run --output pipe
expect_ok "named pipe"
wait $reader
[[ -p pipe ]] || fail "the named pipe was replaced"
[[ $(cat from_pipe.txt) == "$answer" ]] || fail "the pipe's reader got [$(cat from_pipe.txt)]"

# /dev/stdout onto a pipe: the process's own link names no path, and the
# pipe still gets the rows.
out=$(LC_ALL=C "$calc" batch birth --input in.csv --output /dev/stdout 2>&1 | cat)
[[ $out == "$answer" ]] || fail "--output /dev/stdout onto a pipe gave [$out]"

# A name of one of the process's own descriptors is written through it where
# it stands, as "-" is, whatever it points to: a file opened for appending
# keeps its text, a file opened by the shell keeps what was written before,
# standard error and any other descriptor too, and a deleted file takes the
# rows without a new file appearing. For the batch and the tree alike.
printf '0 HEAD\n0 @I1@ INDI\n1 NAME Ann /Smith/\n1 BURI\n2 DATE 6 JUN 1841\n2 AGE 40y\n0 TRLR\n' >t.ged
report=$(LC_ALL=C "$calc" gedcom t.ged)
ln -s /dev/stdout to-stdout
for form in batch gedcom; do
  if [[ $form == batch ]]; then
    args=(batch birth in.csv)
    want=$answer
  else
    args=(gedcom t.ged)
    want=$report
  fi
  for name in /dev/stdout /dev/fd/1 /proc/self/fd/1 to-stdout; do
    echo "earlier text" >log.txt
    "$calc" "${args[@]}" --output "$name" >>log.txt 2>err.txt
    [[ $? == 0 && $(cat log.txt) == "earlier text"$'\n'"$want" ]] ||
      fail "$form --output $name >> log.txt: [$(cat log.txt)] [$(cat err.txt)]"
  done
  { echo "# report"; "$calc" "${args[@]}" --output /dev/stdout; } >log.txt
  [[ $(cat log.txt) == "# report"$'\n'"$want" ]] || fail "$form after echo: [$(cat log.txt)]"
  echo "earlier error" >err.log
  "$calc" "${args[@]}" --output /dev/stderr 2>>err.log
  [[ $(cat err.log) == "earlier error"$'\n'"$want" ]] || fail "$form --output /dev/stderr: [$(cat err.log)]"
  for name in /dev/fd/5 /proc/self/fd/5; do
    echo "earlier text" >log.txt
    "$calc" "${args[@]}" --output "$name" 5>>log.txt
    [[ $(cat log.txt) == "earlier text"$'\n'"$want" ]] || fail "$form --output $name: [$(cat log.txt)]"
  done
  # A deleted file: read back through a descriptor of this script's own.
  exec 6>gone.txt 7<gone.txt
  rm gone.txt
  "$calc" "${args[@]}" --output /dev/stdout >&6
  status=$?
  [[ $status == 0 && $(cat <&7) == "$want" ]] || fail "$form onto a deleted file: status $status"
  exec 6>&- 7<&-
  [[ -z $(find . -maxdepth 1 -name 'gone.txt*') ]] || fail "$form onto a deleted file: $(ls)"
done
rm -f to-stdout
# A descriptor that is closed, or open only for reading, is refused at once.
run --output /dev/fd/9
[[ $status == 2 && $err == "orvane-calc: cannot write '/dev/fd/9': Bad file descriptor" ]] ||
  fail "a closed descriptor: status $status, [$err]"
cp in.csv stdin-copy.csv
err=$("$calc" batch birth --input in.csv --output /dev/stdin 2>&1 <stdin-copy.csv)
status=$?
[[ $status == 2 && $err == "orvane-calc: cannot write '/dev/stdin': Bad file descriptor" ]] ||
  fail "a read-only descriptor: status $status, [$err]"

# A character device is written, never replaced.
run --output /dev/null
expect_ok "/dev/null"
[[ -c /dev/null ]] || fail "/dev/null is no longer a character device"
run --output /dev/full
[[ $status == 2 && $err == "orvane-calc: cannot write '/dev/full': No space left on device" ]] ||
  fail "/dev/full: status $status, [$err]"

# A symbolic link: its target is replaced, the link stays a link; a link to
# a file that does not exist yet creates that file.
mkdir -p elsewhere
echo earlier >elsewhere/target.csv
ln -s elsewhere/target.csv link.csv
ln -s link.csv link-to-link.csv
ln -s ../elsewhere/new.csv elsewhere/dangling.csv
for name in link.csv link-to-link.csv elsewhere/dangling.csv; do
  run --output "$name"
  expect_ok "symbolic link $name"
  [[ -L $name ]] || fail "$name is no longer a symbolic link"
  [[ $(cat "$name") == "$answer" ]] || fail "through $name: [$(cat "$name")]"
done
[[ $(readlink link.csv) == elsewhere/target.csv ]] || fail "link.csv points elsewhere"
[[ -f elsewhere/new.csv ]] || fail "the dangling link's target was not created"
(($(leftovers .) + $(leftovers elsewhere) == 0)) || fail "temporary files left beside links"

# The mode of a replaced file stays; a new file gets the one the umask gives.
for mode in 600 640 444 755; do
  echo earlier >moded.csv
  chmod "$mode" moded.csv
  run --output moded.csv
  expect_ok "mode $mode"
  [[ $(stat -c %a moded.csv) == "$mode" ]] || fail "mode $mode came back $(stat -c %a moded.csv)"
  [[ $(cat moded.csv) == "$answer" ]] || fail "mode $mode: not replaced"
  rm -f moded.csv
done
(umask 027 && LC_ALL=C "$calc" batch birth --input in.csv --output new-027.csv)
[[ $(stat -c %a new-027.csv) == 640 ]] || fail "a new file under umask 027 is $(stat -c %a new-027.csv)"

# Any valid name works, up to 255 bytes.
for length in 242 250 255; do
  name=$(printf 'n%.0s' $(seq "$length"))
  run --output "$name"
  expect_ok "a name of $length bytes"
  [[ $(cat "$name") == "$answer" ]] || fail "a name of $length bytes: not written"
done
name=$(printf 'n%.0s' $(seq 256))
run --output "$name"
[[ $status == 2 && $err == "orvane-calc: cannot write '$name': File name too long" ]] ||
  fail "a name of 256 bytes: status $status, [$err]"
(($(leftovers .) == 0)) || fail "temporary files left after long names"

# A folder is no output.
run --output elsewhere
[[ $status == 2 && $err == "orvane-calc: cannot write 'elsewhere': Is a directory" ]] ||
  fail "a folder: status $status, [$err]"

# Permissions, as an unprivileged user: a read-only file is refused, and a
# writable file in a folder that takes no new file says the folder is why.
# As root, the owner and group of a replaced file stay.
if ((EUID == 0)) && command -v setpriv >/dev/null; then
  as_nobody() { setpriv --reuid=nobody --regid=nogroup --clear-groups "$@"; }
  mkdir own
  printf '%s' "$input" >own/in.csv
  echo earlier >own/read-only.csv
  echo earlier >own/writable.csv
  chmod 0444 own/read-only.csv
  chown -R nobody:nogroup own
  err=$(cd own && as_nobody "$calc" batch birth --input in.csv --output read-only.csv 2>&1)
  status=$?
  [[ $status == 2 && $err == "orvane-calc: cannot write 'read-only.csv': Permission denied" ]] ||
    fail "a read-only file: status $status, [$err]"
  chmod 0555 own
  err=$(cd own && as_nobody "$calc" batch birth --input in.csv --output writable.csv 2>&1)
  status=$?
  [[ $status == 2 && $err == "orvane-calc: cannot write 'writable.csv': the folder '.' does not allow creating files in it (Permission denied)" ]] ||
    fail "a read-only folder: status $status, [$err]"
  [[ $(cat own/writable.csv own/read-only.csv) == $'earlier\nearlier' ]] ||
    fail "a refused output changed the file"
  chmod 0755 own

  # In a sticky folder (as /tmp is) another user's file, though writable,
  # may not be replaced: refused before anything is read (the tree's input
  # is a pipe that nobody writes to), with the reason.
  mkdir -m 1777 sticky
  echo earlier >sticky/theirs.csv
  chmod 0666 sticky/theirs.csv
  mkfifo sticky/silent
  chmod 0666 sticky/silent
  sticky_refusal="orvane-calc: cannot write 'sticky/theirs.csv': the folder 'sticky' is sticky, and only the owner of the file or of the folder may replace it (Operation not permitted)"
  err=$(as_nobody "$calc" batch birth --input in.csv --output sticky/theirs.csv 2>&1)
  status=$?
  [[ $status == 2 && $err == "$sticky_refusal" ]] || fail "batch in a sticky folder: status $status, [$err]"
  err=$(timeout 10 setpriv --reuid=nobody --regid=nogroup --clear-groups \
    "$calc" gedcom --input sticky/silent --output sticky/theirs.csv 2>&1)
  status=$?
  [[ $status == 2 && $err == "$sticky_refusal" ]] || fail "gedcom in a sticky folder: status $status, [$err]"
  [[ $(cat sticky/theirs.csv) == earlier && -z $(find sticky -name '.orvane-*') ]] ||
    fail "a sticky folder's refusal changed it"
  # A file of one's own there may be replaced.
  as_nobody "$calc" batch birth --input in.csv --output sticky/mine.csv &&
    as_nobody "$calc" batch birth --input in.csv --output sticky/mine.csv
  [[ $(cat sticky/mine.csv) == "$answer" ]] || fail "one's own file in a sticky folder: [$(cat sticky/mine.csv)]"

  run --output own/read-only.csv
  expect_ok "root replacing another's read-only file"
  [[ $(stat -c '%U:%G %a' own/read-only.csv) == "nobody:nogroup 444" ]] ||
    fail "owner and mode came back $(stat -c '%U:%G %a' own/read-only.csv)"
else
  echo "skipped: the permission cases need root and setpriv"
fi

# A signal in the middle of a batch: the temporary file goes, the earlier
# file stays, and the status is the signal's. The input comes from a pipe
# that this script holds open, so the batch is waiting for more rows; more
# rows than one block of reading, so that it has begun to write.
set -m  # background jobs take SIGINT like any other signal
ulimit -c 0  # SIGQUIT dumps no core
mkfifo slow
awk 'BEGIN { print "event,days"; for (i = 0; i < 150000; i++) print "01/05/2000,10" }' >rows.csv
for signal in INT TERM HUP QUIT; do
  echo earlier >signalled.csv
  "$calc" batch birth --input slow --output signalled.csv 2>signal-err.txt &
  batch=$!
  exec 3>slow
  cat rows.csv >&3
  for _ in $(seq 200); do
    (($(leftovers .) > 0)) && break
    sleep 0.05
  done
  (($(leftovers .) > 0)) || fail "SIG$signal: no temporary file while the batch runs"
  kill -s "$signal" $batch
  wait $batch 2>/dev/null
  status=$?
  exec 3>&-
  want=$((128 + $(kill -l "$signal")))
  [[ $status == "$want" ]] || fail "SIG$signal: status $status, want $want"
  (($(leftovers .) == 0)) || fail "SIG$signal: the temporary file was left behind"
  [[ $(cat signalled.csv) == earlier ]] || fail "SIG$signal: the earlier file changed"
done
set +m

exit $((failures > 0))
