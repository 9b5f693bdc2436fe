#pragma once
// quenvik-verify --help: the options and the exit statuses, one paragraph a text, so that a
// translator (po/) translates each on its own and a changed paragraph leaves the others translated.

inline constexpr const char* kHelpParagraphs[] = {
    "Usage: quenvik-verify [--file-by-file] [--expected HEX | --unknown] [--save RECORD]\n"
    "                      [--hash sha256] [--sfv FILE] [--pdf FILE] [--jobs N] DIRECTORY\n"
    "       quenvik-verify --compare RECORD [DIRECTORY]\n"
    "       quenvik-verify --check FILE [--format ALGORITHM] [--verbose] [DIRECTORY]\n",
    "Lists every file below DIRECTORY in a fixed order, reads them all and computes their\n"
    "CRC-32/JAMCRC: one cumulative value for the whole tree (the default), compared with\n"
    "--expected, or one value per file with --file-by-file. Prints the result lines on stdout;\n"
    "messages go to stderr.\n",
    "  --expected HEX   the expected cumulative CRC, 8 hexadecimal digits\n"
    "  --unknown        no expected value: show the cumulative CRC only (the default\n"
    "                   without --expected)\n"
    "  --file-by-file   one CRC per file instead of the cumulative one\n"
    "  --save RECORD    also write a verification record of the tree (each file's CRC)\n"
    "  --hash sha256    with --save: the record holds each file's SHA-256 beside its CRC\n"
    "                   (record version 2), so that --compare also catches a change made\n"
    "                   to keep the CRC; the files are still read once\n"
    "  --sfv FILE       also write an SFV file (standard CRC-32, paths relative to\n"
    "                   DIRECTORY) for cksfv, rhash -c and other SFV tools\n"
    "                   (both only when every file was read: exit status 0 or 1)\n"
    "  --compare RECORD compare the tree (by default the record's directory) with RECORD;\n"
    "                   prints changed:, missing:, new: and unreadable: lines, a count\n"
    "                   and the cumulative verdict; unreadable files do not stop it\n"
    "  --check FILE     check the files that a checksum file names, relative to DIRECTORY\n"
    "                   (by default the checksum file's folder): SFV (CRC-32), md5sum,\n"
    "                   sha1sum, sha256sum and sha512sum lines, and the tagged form\n"
    "                   'SHA256 (NAME) = HEX'; prints changed:, missing: and unreadable:\n"
    "                   lines, a count and a verdict. Names that leave DIRECTORY (absolute,\n"
    "                   '..', or through a link) are never opened\n"
    "  --format ALGORITHM  with --check: sfv, md5, sha1, sha256 or sha512 instead of the\n"
    "                   algorithm the file's lines show\n"
    "  --verbose        with --check: list the files that match too (OK: NAME)\n"
    "  --pdf FILE       after the run, write the printed report to FILE as a PDF\n"
    "  --jobs N         read N files at once (1: one after another); by default several\n"
    "                   on a solid-state device, one ahead of the reader on a rotational one\n"
    "  --help           show this text\n"
    "  --version        show the version\n",
    "A result line or message holding a control character (C1 included) or a byte that is not\n"
    "UTF-8, or starting with a backslash, is written with a leading backslash and \\\\, \\n,\n"
    "\\r, \\t or \\xHH (one per byte) for those characters.\n",
    "Files of the kernel's pseudo file systems (proc, sysfs, debugfs, cgroup, ...), FIFOs,\n"
    "sockets and devices have no stored contents: they are not listed, and such file systems\n"
    "are not entered. Each directory is listed once, under the first path that reaches it.\n",
    "Lines that end a run early (since 3.4; the window lists the same): after the lines of the\n"
    "files read, 'The run stopped at PATH: MESSAGE' for a file that could not be read, and\n"
    "'The run was stopped after N of M files.' for a run stopped by a signal. After the\n"
    "summary, 'N folder(s) could not be read, ...' names the folders the scan could not list.\n"
    "--compare ends with a verdict of its own: 'The tree equals the record.', 'The tree\n"
    "differs from the record.' or 'The tree could not be compared whole: some files could\n"
    "not be read.'\n",
    "On a terminal, stderr shows the files and bytes read of the totals, the rate and the time\n"
    "left. Lines for a pipe or a file go out in blocks, at least once a second. SIGINT, SIGTERM,\n"
    "SIGHUP or a closed pipe stop the run at its next step: every line computed is written,\n"
    "then the stop line; the record, SFV file and report are not written (stderr says so).\n",
    "To keep a record of what a disk verified as, write the report with --pdf: the pages that\n"
    "Print Results prints in the window (title, date printed, directory, every result line, page\n"
    "numbers), on the paper of your locale (Letter or A4). No display is needed.\n",
    "Exit status:\n"
    "  0  the cumulative CRC matches, or the CRCs were computed; the tree equals the record;\n"
    "     every file matches the checksum file\n"
    "  1  the cumulative CRC fails to match; the tree differs from the record; a file is\n"
    "     changed or missing against the checksum file\n"
    "  2  usage or input error; a record or checksum file that cannot be read (the message\n"
    "     names the line), or a file not written\n"
    "  3  no files in the directory tree\n"
    "  4  a file could not be read, or it changed while it was being read (with --compare\n"
    "     and --check: nothing else differs)\n"
    "  5  some folders could not be read: their files are not in the results (given only\n"
    "     when none of the statuses above applies)\n"
    "  128+N  stopped by signal N after writing its lines (SIGHUP 129, SIGINT 130,\n"
    "     SIGPIPE 141, SIGTERM 143; since 3.4)\n",
};
