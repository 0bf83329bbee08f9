# Tests of l10n.
