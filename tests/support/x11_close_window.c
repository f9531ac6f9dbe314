/* x11_close_window TITLE [TIMEOUT_MS [PID]]: waits for a top-level window with that title (and, when
 * PID is given, of that process: tests share one display) and sends it WM_DELETE_WINDOW, as a
 * window manager's close button would. Exit 0 when sent. */
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

/* Zero accepts a window of any process; main() sets it before the search begins. */
static long wanted_pid = 0;

/* Gives 0 when the window states no process id, which never equals a wanted one. */
static long window_pid(Display* d, Window w) {
    Atom type;
    int format;
    unsigned long count = 0, after = 0;
    unsigned char* data = NULL;
    long pid = 0;
    if (XGetWindowProperty(d, w, XInternAtom(d, "_NET_WM_PID", False), 0, 1, False, XA_CARDINAL, &type, &format, &count,
                           &after, &data) == Success && data) {
        /* Xlib returns 32-bit format properties as an array of long, even where long has 64 bits,
           hence the cast. */
        if (count == 1 && format == 32) pid = (long)*(unsigned long*)data;
        XFree(data);
    }
    return pid;
}

/* Searches depth first, the window itself before its children. Looking only at the root's direct
   children would miss windows that a window manager has put inside its frames. */
static Window find(Display* d, Window w, const char* title) {
    char* name = NULL;
    if (XFetchName(d, w, &name) && name) {
        int match = strcmp(name, title) == 0;
        XFree(name);
        if (match && (!wanted_pid || window_pid(d, w) == wanted_pid)) return w;
    }
    Window root, parent, *children = NULL;
    unsigned int n = 0;
    Window found = 0;
    if (XQueryTree(d, w, &root, &parent, &children, &n)) {
        for (unsigned int i = 0; i < n && !found; ++i) found = find(d, children[i], title);
        if (children) XFree(children);
    }
    return found;
}

/* Exit codes: 2 without a title, 3 without a display, 4 when no window matched in time. */
int main(int argc, char** argv) {
    if (argc < 2) return 2;
    int timeout = argc > 2 ? atoi(argv[2]) : 20000;
    wanted_pid = argc > 3 ? atol(argv[3]) : 0;
    Display* d = XOpenDisplay(NULL);
    if (!d) return 3;
    Window w = 0;
    /* Counts the sleeps, not the time spent searching: a timeout of 250 searches at 0, 100 and
       200, and a timeout of 0 does not search at all. */
    for (int waited = 0; waited < timeout && !w; waited += 100) {
        w = find(d, DefaultRootWindow(d), argv[1]);
        if (!w) usleep(100000);
    }
    if (!w) return 4;
    XEvent ev;
    memset(&ev, 0, sizeof ev);
    ev.xclient.type = ClientMessage;
    ev.xclient.window = w;
    ev.xclient.message_type = XInternAtom(d, "WM_PROTOCOLS", False);
    ev.xclient.format = 32;
    ev.xclient.data.l[0] = (long)XInternAtom(d, "WM_DELETE_WINDOW", False);
    ev.xclient.data.l[1] = CurrentTime;
    /* With an empty event mask the event goes to the client that created the window. */
    XSendEvent(d, w, False, NoEventMask, &ev);
    XFlush(d);
    XCloseDisplay(d);
    return 0;
}
