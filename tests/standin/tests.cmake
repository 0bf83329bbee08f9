# Tests of standin.
