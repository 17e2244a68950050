# Reads capture-pane -e and prints each cell as its glyph and colours, a blank
# by its background and reverse video alone.
use strict; use warnings;
binmode STDIN, ':encoding(UTF-8)'; binmode STDOUT, ':encoding(UTF-8)';
my ($fg, $bg, $bold, $blink, $rev) = ('d', 'd', 0, 0, 0);
while (my $line = <STDIN>) {
    chomp $line;
    my @cells;
    while (length $line) {
        if ($line =~ s/^\e\[([0-9;]*)m//) {
            my @p = split /;/, ($1 eq '' ? '0' : $1);
            for (my $k = 0; $k < @p; $k++) {
                my $v = $p[$k];
                if ($v == 0) { ($fg, $bg, $bold, $blink, $rev) = ('d', 'd', 0, 0, 0) }
                elsif ($v == 1) { $bold = 1 } elsif ($v == 22) { $bold = 0 }
                elsif ($v == 5) { $blink = 1 } elsif ($v == 25) { $blink = 0 }
                elsif ($v == 7) { $rev = 1 } elsif ($v == 27) { $rev = 0 }
                elsif ($v >= 30 && $v <= 37) { $fg = $v - 30 } elsif ($v == 39) { $fg = 'd' }
                elsif ($v >= 40 && $v <= 47) { $bg = $v - 40 } elsif ($v == 49) { $bg = 'd' }
                elsif ($v >= 90 && $v <= 97) { $fg = $v - 82 } elsif ($v >= 100 && $v <= 107) { $bg = $v - 92 }
                elsif ($v == 38 || $v == 48) { ($v == 38 ? $fg : $bg) = $p[$k + 2]; $k += 2 }
            }
            next;
        }
        $line =~ s/^(.)//s;
        my $c = $1;
        push @cells, $c eq ' ' ? " bg=$bg rev=$rev" : "$c fg=$fg bg=$bg bold=$bold blink=$blink rev=$rev";
    }
    print join("|", @cells), "\n";
}
