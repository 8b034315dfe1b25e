#!/bin/sh
# help-to-man.sh TOOL NAME SECTION SOURCE OUTPUT [SECTIONS]
#
# Writes the manual page of a command-line tool from its own help texts, so that the two never
# disagree: `TOOL --help` gives NAME, SYNOPSIS, DESCRIPTION and OPTIONS, and `TOOL SUB --help`
# for every subcommand that `TOOL --help` lists gives one part of COMMANDS. SOURCE is the page's
# footer (package and version). The help is read as its parser prints it: a summary line, text,
# "Usage: ...", then groups under a heading line ending in ":", whose lines indented by two
# spaces are "TERM  DESCRIPTION" items (or lines shown as they stand, such as examples). The
# usage line may name the program by the path it was run as. SECTIONS, a roff file, is appended:
# the sections that help does not give (EXIT STATUS, ENVIRONMENT, FILES).
set -eu
[ $# -eq 5 ] || [ $# -eq 6 ] ||
    { echo "usage: help-to-man.sh TOOL NAME SECTION SOURCE OUTPUT [SECTIONS]" >&2; exit 2; }
tool=$1 name=$2 section=$3 source=$4 output=$5 sections=${6:-}

# help_to_roff MODE: the roff of one help text on standard input. MODE "main" makes the page's
# sections; MODE "sub" makes the body of a subcommand's part, titled by its usage line.
help_to_roff() {
    awk -v mode="$1" -v name="$name" '
    # Backslashes shown as such, and every "-" a minus sign, as options and commands need.
    function esc(s) { gsub(/\\/, "\\e", s); gsub(/-/, "\\-", s); return s }
    function text(s) { s = esc(s); if (s ~ /^[.'\'']/) s = "\\&" s; return s }
    function term(s) { return "\\fB" esc(s) "\\fR" }
    function indent(s) { match(s, /^ */); return RLENGTH }
    function heading(s) { return s ~ /^[^ ].*:$/ }
    # What line i of a group [., to) is: blank, prose, item ("TERM  DESCRIPTION"), term (an item
    # whose description is on the next, deeper indented line) or shown (a line shown as it stands).
    function kind(i, to,    s) {
        s = line[i]
        if (s ~ /^[ \t]*$/) return "blank"
        if (indent(s) == 0) return "prose"
        if (index(substr(s, indent(s) + 1), "  ")) return "item"
        if (i + 1 < to && indent(line[i + 1]) > 2 && indent(line[i + 1]) > indent(s)) return "term"
        return "shown"
    }
    # Emits lines [from, to) of one group. A blank line, or a change from items to text, starts a
    # new paragraph.
    function body(from, to,    i, k, s, gap, last) {
        last = "none"
        for (i = from; i < to; i++) {
            k = kind(i, to)
            if (k == "blank") { if (last != "none") last = "blank"; continue }
            s = line[i]; sub(/^ +/, "", s)
            if (k == "prose") {
                if (last != "prose" && last != "none") print ".PP"
                print text(s)
            } else if (k == "item" || k == "term") {
                print ".TP"
                if (k == "item") {
                    gap = index(s, "  ")
                    print term(substr(s, 1, gap - 1))
                    s = substr(s, gap)
                } else {
                    print term(s)
                    s = line[++i]
                }
                sub(/^ +/, "", s); print text(s)
            } else {
                if (last != "shown") { print ".PP"; print ".RS 4"; print ".nf" }
                print text(s)
                if (i + 1 >= to || kind(i + 1, to) != "shown") { print ".fi"; print ".RE" }
            }
            last = k == "term" ? "item" : k
        }
    }
    { line[n++] = $0 }
    END {
        for (u = 0; u < n && line[u] !~ /^Usage: /; u++) {}
        if (u == n) { print "help-to-man: no \"Usage:\" line in the help" > "/dev/stderr"; exit 1 }
        usage = substr(line[u], 8)
        sub(/^[^ ]*\//, "", usage)
        # The groups after the usage line: start and heading of each.
        groups = 0
        for (i = u + 1; i < n; i++)
            if (heading(line[i])) { start[groups] = i; title[groups++] = substr(line[i], 1, length(line[i]) - 1) }
        start[groups] = n
        if (mode == "main") {
            summary = line[0]
            sub("^" name ": *", "", summary); sub(/\.$/, "", summary)
            print ".SH NAME"; print text(name) " \\- " text(summary)
            print ".SH SYNOPSIS"; print term(name) " " text(substr(usage, length(name) + 2))
            print ".SH DESCRIPTION"; body(1, u)
            # Text after the usage line that is not a group of items belongs to the description.
            body(u + 1, groups ? start[0] : n)
            for (g = 0; g < groups; g++) {
                items = 0
                for (i = start[g] + 1; i < start[g + 1]; i++) if (line[i] ~ /^  [^ ].*  +[^ ]/) items++
                if (items == 0) { print ".PP"; body(start[g], start[g + 1]) }
            }
            for (g = 0; g < groups; g++) {
                items = 0
                for (i = start[g] + 1; i < start[g + 1]; i++) if (line[i] ~ /^  [^ ].*  +[^ ]/) items++
                if (items == 0 || title[g] == "Subcommands") continue
                print ".SH " toupper(title[g]); body(start[g] + 1, start[g + 1])
            }
        } else {
            print ".SS \"" esc(usage) "\""
            body(0, u)
            for (g = 0; g < groups; g++) {
                print ".PP"; print "\\fI" text(title[g]) ":\\fR"
                body(start[g] + 1, start[g + 1])
            }
        }
    }'
}

main_help=$("$tool" --help)
subcommands=$(printf '%s\n' "$main_help" | awk '
    /^[^ ].*:$/ { listing = ($0 == "Subcommands:"); next }
    /^[^ ]/ { listing = 0 }
    listing && /^  [^ -]/ { print $1 }')

tmp="$output.tmp"
{
    upper=$(printf '%s' "$name" | tr '[:lower:]' '[:upper:]')
    printf '.TH %s %s "" "%s" "User Commands"\n' "$upper" "$section" "$source"
    printf '%s\n' "$main_help" | help_to_roff main
    if [ -n "$subcommands" ]; then
        printf '.SH COMMANDS\n'
        for sub in $subcommands; do
            "$tool" "$sub" --help | help_to_roff sub
        done
    fi
    [ -z "$sections" ] || cat "$sections"
} >"$tmp"
mv "$tmp" "$output"
