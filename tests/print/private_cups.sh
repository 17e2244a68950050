#!/bin/sh
# A private CUPS scheduler for the print tests: its own configuration, spool
# and a unix socket under one directory, with two queues whose devices are
# files there: fehrest-raw, a raw queue (DIR/out) and the scheduler's default
# destination, and fehrest-pdf, a queue that takes PDF (DIR/pdf-out).
#   private_cups.sh start DIR   starts it; prints the socket path
#   private_cups.sh stop DIR    stops it
# Exit status 2 when cupsd is missing or cannot start (the test then skips).
# Run as root, the scheduler runs its filter as nobody: DIR's parents must be
# searchable by others.
set -u
action=$1
dir=$2
sock="$dir/run/cups.sock"

case "$action" in
stop)
    # Waits for the scheduler to be gone, so that its directory can go too.
    if [ -f "$dir/run/scheduler.pid" ]; then
        pid=$(cat "$dir/run/scheduler.pid")
        # A zombie has ended too: whoever adopted it may reap it late.
        alive() {
            stat=$(cat "/proc/$pid/stat" 2>/dev/null) || return 1
            stat=${stat##*) }
            [ "${stat%% *}" != Z ]
        }
        kill "$pid" 2>/dev/null
        tries=0
        while alive && [ $tries -lt 300 ]; do
            tries=$((tries + 1))
            sleep 0.1
        done
        if alive; then
            kill -KILL "$pid" 2>/dev/null
            tries=0
            while alive && [ $tries -lt 100 ]; do
                tries=$((tries + 1))
                sleep 0.1
            done
        fi
        rm -f "$dir/run/scheduler.pid"
    fi
    exit 0
    ;;
start) ;;
*) echo "usage: $0 start|stop DIR" >&2; exit 64 ;;
esac

for tool in /usr/sbin/cupsd lpadmin lpstat; do
    command -v "$tool" >/dev/null 2>&1 || { echo "$tool not installed" >&2; exit 2; }
done

mkdir -p "$dir/conf/ppd" "$dir/conf/ssl" "$dir/spool/tmp" "$dir/cache" "$dir/run" "$dir/log" \
    "$dir/serverbin/filter"
chmod 0755 "$dir"

# The scheduler's programs are the installed ones, but for one filter of our
# own: a queue that passes raw jobs on unchanged. (A queue without any filter
# writes nothing to a file device.)
for part in backend daemon notifier; do
    ln -s "/usr/lib/cups/$part" "$dir/serverbin/$part"
done
cat > "$dir/serverbin/filter/passthru" <<'FILTER'
#!/bin/sh
# job user title copies options [file]
if [ $# -ge 6 ]; then exec cat "$6"; else exec cat; fi
FILTER
chmod 0755 "$dir/serverbin/filter/passthru" "$dir/serverbin/filter" "$dir/serverbin"

cat > "$dir/passthru.ppd" <<'PPD'
*PPD-Adobe: "4.3"
*FormatVersion: "4.3"
*FileVersion: "1.0"
*LanguageVersion: English
*LanguageEncoding: ISOLatin1
*PCFileName: "PASSTHRU.PPD"
*Manufacturer: "Test"
*Product: "(Raw pass-through)"
*ModelName: "Raw pass-through"
*ShortNickName: "Raw pass-through"
*NickName: "Raw pass-through"
*PSVersion: "(3010.000) 0"
*ColorDevice: False
*DefaultColorSpace: Gray
*cupsFilter: "application/vnd.cups-raw 0 passthru"
*OpenUI *PageSize: PickOne
*DefaultPageSize: A4
*PageSize A4: ""
*CloseUI: *PageSize
*DefaultImageableArea: A4
*ImageableArea A4: "0 0 595 842"
*DefaultPaperDimension: A4
*PaperDimension A4: "595 842"
PPD
# The same printer taking PDF (as a driverless or PDF printer does) and
# passing it on unchanged.
sed -e 's|application/vnd.cups-raw 0 passthru|application/pdf 0 passthru|' \
    -e 's|Raw pass-through|PDF pass-through|g' -e 's|PASSTHRU.PPD|PDFTHRU.PPD|' \
    "$dir/passthru.ppd" > "$dir/pdf.ppd"

cat > "$dir/conf/cups-files.conf" <<CONF
FileDevice Yes
ServerRoot $dir/conf
RequestRoot $dir/spool
TempDir $dir/spool/tmp
CacheDir $dir/cache
StateDir $dir/run
ServerBin $dir/serverbin
DataDir /usr/share/cups
DocumentRoot /usr/share/cups/doc-root
ErrorLog $dir/log/error_log
AccessLog $dir/log/access_log
PageLog $dir/log/page_log
CONF
if [ "$(id -u)" = 0 ]; then
    echo "User nobody" >> "$dir/conf/cups-files.conf"
    echo "Group $(id -gn nobody 2>/dev/null || echo nogroup)" >> "$dir/conf/cups-files.conf"
    echo "SystemGroup root" >> "$dir/conf/cups-files.conf"
else
    echo "SystemGroup $(id -gn)" >> "$dir/conf/cups-files.conf"
fi

cat > "$dir/conf/cupsd.conf" <<CONF
Listen $sock
LogLevel debug
Browsing No
DefaultAuthType None
WebInterface No
<Policy default>
  <Limit All>
    Order deny,allow
    Allow all
  </Limit>
</Policy>
<Location />
  Order deny,allow
  Allow all
</Location>
CONF

# In the foreground, so that its process id is known for the stop.
/usr/sbin/cupsd -f -c "$dir/conf/cupsd.conf" -s "$dir/conf/cups-files.conf" \
    > "$dir/log/cupsd.out" 2>&1 < /dev/null &
pid=$!
echo $pid > "$dir/run/scheduler.pid"

export CUPS_SERVER="$sock"
tries=0
running() { state=$(lpstat -r 2>/dev/null) && [ "$state" = "scheduler is running" ]; }
# A scheduler that has ended cannot start here; one still starting, as on a
# loaded machine, is given 30 seconds rather than taken for one that cannot.
ended() {
    stat=$(cat "/proc/$pid/stat" 2>/dev/null) || return 0
    stat=${stat##*) }
    [ "${stat%% *}" = Z ]
}
until [ -S "$sock" ] && running; do
    tries=$((tries + 1))
    if ended || [ $tries -gt 300 ]; then
        echo "cupsd did not come up" >&2
        cat "$dir/log/cupsd.out" "$dir/log/error_log" >&2 2>/dev/null
        "$0" stop "$dir"
        exit 2
    fi
    sleep 0.1
done

lpadmin -p fehrest-raw -E -v "file://$dir/out" -P "$dir/passthru.ppd" 2>"$dir/log/lpadmin.err" &&
    lpadmin -p fehrest-pdf -E -v "file://$dir/pdf-out" -P "$dir/pdf.ppd" 2>>"$dir/log/lpadmin.err" &&
    lpadmin -d fehrest-raw 2>>"$dir/log/lpadmin.err" || {
    cat "$dir/log/lpadmin.err" >&2
    "$0" stop "$dir"
    exit 2
}
echo "$sock"
