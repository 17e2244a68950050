// The pty's own round trip, for reading the key-to-screen rows against: a
// program that answers each read with a fixed 124 bytes (a Down's share) at
// once, in raw mode, until it reads a q.
#include <termios.h>
#include <unistd.h>

#include <cstring>

int main() {
    termios modes{};
    if (tcgetattr(STDIN_FILENO, &modes) == 0) {
        cfmakeraw(&modes);
        tcsetattr(STDIN_FILENO, TCSANOW, &modes);
    }
    char answer[124];
    std::memset(answer, 'x', sizeof answer);
    char keys[256];
    for (;;) {
        ssize_t n = read(STDIN_FILENO, keys, sizeof keys);
        if (n <= 0 || std::memchr(keys, 'q', static_cast<std::size_t>(n)) != nullptr) return 0;
        if (write(STDOUT_FILENO, answer, sizeof answer) < 0) return 1;
    }
}
