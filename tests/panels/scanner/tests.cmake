# Tests of the scanner panels.
