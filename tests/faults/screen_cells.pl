# Each cell of a capture-pane -e screen as its colours and its character, one
# line per row, so two captures compare equal exactly when the cells look the
# same: a blank shows its background only, not its foreground or boldness.
use strict; use warnings;
binmode STDIN, ':utf8'; binmode STDOUT, ':utf8';
my ($fg, $bg, $bold) = ('d', 'd', 0);
while (my $line = <STDIN>) {
    chomp $line;
    my $out = '';
    while ($line =~ /\G(?:\e\[([0-9;]*)m|(.))/gcs) {
        if (defined $1) {
            my @p = split /;/, ($1 eq '' ? '0' : $1);
            while (@p) {
                my $c = shift @p;
                if ($c == 0) { ($fg, $bg, $bold) = ('d', 'd', 0) }
                elsif ($c == 1) { $bold = 1 } elsif ($c == 22) { $bold = 0 }
                elsif ($c >= 30 && $c <= 37) { $fg = $c - 30 } elsif ($c == 39) { $fg = 'd' }
                elsif ($c >= 40 && $c <= 47) { $bg = $c - 40 } elsif ($c == 49) { $bg = 'd' }
                elsif ($c >= 90 && $c <= 97) { $fg = $c - 82 } elsif ($c >= 100 && $c <= 107) { $bg = $c - 92 }
                elsif ($c == 38 || $c == 48) { my (undef, $n) = splice @p, 0, 2; $c == 38 ? ($fg = $n) : ($bg = $n) }
            }
        } else {
            $out .= $2 eq ' ' ? "-/$bg/-:  " : "$fg/$bg/$bold:$2 ";
        }
    }
    print "$out\n";
}
