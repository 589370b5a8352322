// A Wayland compositor that offers nothing beyond the core protocol: no window list, as
// GNOME's and KDE's do not offer the one the program reads. Listens on the socket named by
// its argument (in $XDG_RUNTIME_DIR), says "ready" on standard output, and runs until ended.
#include <wayland-server.h>

#include <cstdio>

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: wayland_bare_compositor SOCKET-NAME\n");
        return 2;
    }
    wl_display* display = wl_display_create();
    if (!display || wl_display_add_socket(display, argv[1]) != 0) {
        std::fprintf(stderr, "wayland_bare_compositor: cannot listen on %s\n", argv[1]);
        return 1;
    }
    std::printf("ready\n");
    std::fflush(stdout);
    wl_display_run(display);
    wl_display_destroy(display);
    return 0;
}
