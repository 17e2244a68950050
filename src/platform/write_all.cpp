// Writing a whole buffer to a descriptor, non-blocking or not.
#include "platform/write_all.h"

#include <poll.h>
#include <unistd.h>

#include <cerrno>

namespace fehrest {

bool WriteAll(int fd, const char* data, std::size_t n) {
    while (n > 0) {
        ssize_t done = ::write(fd, data, n);
        if (done > 0) {
            data += done;
            n -= static_cast<std::size_t>(done);
            continue;
        }
        if (done < 0 && errno == EINTR) continue;
        if (done < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            pollfd wait{fd, POLLOUT, 0};
            int ready = ::poll(&wait, 1, -1);
            if (ready < 0 && errno != EINTR) return false;
            if (ready > 0 && !(wait.revents & POLLOUT)) return false;  // hung up or closed
            continue;
        }
        return false;  // a closed terminal takes nothing
    }
    return true;
}

}  // namespace fehrest
