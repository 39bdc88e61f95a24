// mapwait: runs a window program once and measures it.
//
//   mapwait [--name NAME] [--settle S] [--idle S] [--timeout S] [--log FILE] -- CMD [ARG...]
//
// Prints one line of key=value figures on stdout:
//   startup_ms  fork to the first window of the child named NAME becoming viewable
//   hwm1_kb     VmHWM once the window has been up for --settle seconds
//   hwm_kb      VmHWM just before the child is stopped (after the idle window)
//   rss_kb      VmRSS at the same moment
//   maxrss_kb   ru_maxrss of the reaped child
//   cpu_pct     utime+stime over the idle window, % of one core (clock-tick resolution)
//   cpu_ns_pct  the same from the per-thread schedstat run times (nanoseconds)
//   idle_s      the length of the idle window actually measured
//   check_ms    time spent on the round trips that look at new windows before the map
//   t0_ms, tmap_ms  the fork and the map on CLOCK_MONOTONIC, to line up with the child's own
//               time stamps
// Exits 0 when all figures were taken, 1 otherwise (the reason goes to stderr).
//
// How "mapped" is detected: SubstructureNotify on the root reports every new
// top-level (CreateNotify), including the child's windows before the window
// manager reparents them. On each we select StructureNotify and PropertyChange,
// so the client's own MapNotify reaches us wherever it has been reparented to,
// and then check, with a round trip, that the window is Viewable (it and the
// wm's frame around it are mapped), carries the child's _NET_WM_PID and is
// named NAME (_NET_WM_NAME, else WM_NAME). The check runs on every map
// (the client's or its frame's), reparent and name or pid change, and right
// after selecting on a new window in case it was mapped before the selection
// took effect, so the order in which the wm does things does not matter. The
// time stamp is when the event that made the check succeed was read: the
// moment the window can be seen.
#define _GNU_SOURCE
#include <dirent.h>
#include <errno.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <stdarg.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>
#include <xcb/xcb.h>

static pid_t child = -1;

static void die(const char* fmt, ...)
{
    va_list ap;
    va_start(ap, fmt);
    fputs("mapwait: ", stderr);
    vfprintf(stderr, fmt, ap);
    fputc('\n', stderr);
    va_end(ap);
    if (child > 0) {
        kill(child, SIGKILL);
        waitpid(child, NULL, 0);
    }
    exit(1);
}

static double now(void)
{
    struct timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return (double)ts.tv_sec + (double)ts.tv_nsec / 1e9;
}

static void sleep_for(double seconds)
{
    struct timespec ts;
    ts.tv_sec = (time_t)seconds;
    ts.tv_nsec = (long)((seconds - (double)ts.tv_sec) * 1e9);
    while (nanosleep(&ts, &ts) != 0 && errno == EINTR) {
    }
}

static double parse_seconds(const char* s, const char* what)
{
    char* end;
    double v = strtod(s, &end);
    if (*s == '\0' || *end != '\0' || v < 0)
        die("bad %s '%s'", what, s);
    return v;
}

// ---- the child's figures from /proc

static long status_kb(pid_t pid, const char* key)
{
    char path[64], line[256];
    snprintf(path, sizeof path, "/proc/%d/status", (int)pid);
    FILE* f = fopen(path, "r");
    if (!f)
        return -1;
    long v = -1;
    size_t n = strlen(key);
    while (fgets(line, sizeof line, f)) {
        if (strncmp(line, key, n) == 0 && line[n] == ':') {
            v = strtol(line + n + 1, NULL, 10);
            break;
        }
    }
    fclose(f);
    return v;
}

// utime + stime of the whole process, in clock ticks.
static long long cpu_ticks(pid_t pid)
{
    char path[64], buf[1024];
    snprintf(path, sizeof path, "/proc/%d/stat", (int)pid);
    int fd = open(path, O_RDONLY);
    if (fd < 0)
        return -1;
    ssize_t n = read(fd, buf, sizeof buf - 1);
    close(fd);
    if (n <= 0)
        return -1;
    buf[n] = '\0';
    // The command name may hold spaces and parentheses; fields follow the last ')'.
    char* p = strrchr(buf, ')');
    if (!p)
        return -1;
    p += 2; // field 3, the state
    unsigned long long utime = 0, stime = 0;
    int field = 3;
    for (char* tok = strtok(p, " "); tok; tok = strtok(NULL, " "), ++field) {
        if (field == 14)
            utime = strtoull(tok, NULL, 10);
        else if (field == 15) {
            stime = strtoull(tok, NULL, 10);
            break;
        }
    }
    return (long long)(utime + stime);
}

// Time on CPU of all live threads, in nanoseconds; -1 without schedstat.
static long long cpu_ns(pid_t pid)
{
    char path[96];
    snprintf(path, sizeof path, "/proc/%d/task", (int)pid);
    DIR* d = opendir(path);
    if (!d)
        return -1;
    long long sum = 0;
    int any = 0;
    struct dirent* e;
    while ((e = readdir(d))) {
        if (e->d_name[0] == '.')
            continue;
        char sp[320];
        snprintf(sp, sizeof sp, "/proc/%d/task/%s/schedstat", (int)pid, e->d_name);
        FILE* f = fopen(sp, "r");
        if (!f)
            continue;
        long long run = 0;
        if (fscanf(f, "%lld", &run) == 1) {
            sum += run;
            any = 1;
        }
        fclose(f);
    }
    closedir(d);
    return any ? sum : -1;
}

static char child_end[64] = "still running";

// Reaps the child if it has ended, noting how.
static int child_alive(void)
{
    int st;
    pid_t r = waitpid(child, &st, WNOHANG);
    if (r == 0)
        return 1;
    if (r == child) {
        if (WIFEXITED(st))
            snprintf(child_end, sizeof child_end, "exit status %d", WEXITSTATUS(st));
        else if (WIFSIGNALED(st))
            snprintf(child_end, sizeof child_end, "signal %d", WTERMSIG(st));
    }
    return 0;
}

// ---- X

static xcb_connection_t* conn;
static xcb_window_t root;
static xcb_atom_t atom_net_wm_name, atom_net_wm_pid, atom_utf8;

static xcb_atom_t intern(const char* name)
{
    xcb_intern_atom_reply_t* r =
        xcb_intern_atom_reply(conn, xcb_intern_atom(conn, 0, (uint16_t)strlen(name), name), NULL);
    if (!r)
        die("cannot intern %s", name);
    xcb_atom_t a = r->atom;
    free(r);
    return a;
}

#define MAX_WATCHED 512
static xcb_window_t watched[MAX_WATCHED];
static int n_watched;

static int is_watched(xcb_window_t w)
{
    for (int i = 0; i < n_watched; ++i)
        if (watched[i] == w)
            return 1;
    return 0;
}

static void forget(xcb_window_t w)
{
    for (int i = 0; i < n_watched; ++i)
        if (watched[i] == w) {
            watched[i] = watched[--n_watched];
            return;
        }
}

static void watch(xcb_window_t w)
{
    if (is_watched(w) || n_watched == MAX_WATCHED)
        return;
    uint32_t mask = XCB_EVENT_MASK_STRUCTURE_NOTIFY | XCB_EVENT_MASK_PROPERTY_CHANGE;
    xcb_change_window_attributes(conn, w, XCB_CW_EVENT_MASK, &mask);
    watched[n_watched++] = w;
}

// 1 when w is viewable, belongs to the child and is called name.
static int is_target(xcb_window_t w, const char* name)
{
    xcb_get_window_attributes_cookie_t ac = xcb_get_window_attributes(conn, w);
    xcb_get_property_cookie_t pc =
        xcb_get_property(conn, 0, w, atom_net_wm_pid, XCB_ATOM_CARDINAL, 0, 1);
    xcb_get_property_cookie_t nc = xcb_get_property(conn, 0, w, atom_net_wm_name, atom_utf8, 0, 256);
    xcb_get_property_cookie_t oc =
        xcb_get_property(conn, 0, w, XCB_ATOM_WM_NAME, XCB_GET_PROPERTY_TYPE_ANY, 0, 256);

    int ok = 1;
    xcb_get_window_attributes_reply_t* a = xcb_get_window_attributes_reply(conn, ac, NULL);
    if (!a || a->map_state != XCB_MAP_STATE_VIEWABLE)
        ok = 0;
    free(a);

    xcb_get_property_reply_t* p = xcb_get_property_reply(conn, pc, NULL);
    if (!p || xcb_get_property_value_length(p) != 4
        || *(uint32_t*)xcb_get_property_value(p) != (uint32_t)child)
        ok = 0;
    free(p);

    xcb_get_property_reply_t* n = xcb_get_property_reply(conn, nc, NULL);
    xcb_get_property_reply_t* o = xcb_get_property_reply(conn, oc, NULL);
    xcb_get_property_reply_t* use = n && xcb_get_property_value_length(n) > 0 ? n : o;
    size_t len = strlen(name);
    if (!use || (size_t)xcb_get_property_value_length(use) != len
        || memcmp(xcb_get_property_value(use), name, len) != 0)
        ok = 0;
    free(n);
    free(o);
    return ok;
}

static int any_target(const char* name)
{
    for (int i = 0; i < n_watched; ++i)
        if (is_target(watched[i], name))
            return 1;
    return 0;
}

// ---- main

static void usage(void)
{
    fputs("usage: mapwait [--name NAME] [--settle S] [--idle S] [--timeout S] [--log FILE] -- CMD "
          "[ARG...]\n",
          stderr);
    exit(2);
}

int main(int argc, char** argv)
{
    const char* name = "Velmora";
    const char* log = "/dev/null";
    double settle = 1.0, idle = 10.0, timeout = 30.0;
    int i = 1;
    for (; i < argc; ++i) {
        if (strcmp(argv[i], "--") == 0) {
            ++i;
            break;
        }
        if (i + 1 >= argc)
            usage();
        if (strcmp(argv[i], "--name") == 0)
            name = argv[++i];
        else if (strcmp(argv[i], "--settle") == 0)
            settle = parse_seconds(argv[++i], "--settle");
        else if (strcmp(argv[i], "--idle") == 0)
            idle = parse_seconds(argv[++i], "--idle");
        else if (strcmp(argv[i], "--timeout") == 0)
            timeout = parse_seconds(argv[++i], "--timeout");
        else if (strcmp(argv[i], "--log") == 0)
            log = argv[++i];
        else
            usage();
    }
    if (i >= argc)
        usage();
    char** cmd = argv + i;

    int screen_no;
    conn = xcb_connect(NULL, &screen_no);
    if (xcb_connection_has_error(conn))
        die("cannot connect to the X server (DISPLAY=%s)", getenv("DISPLAY") ? getenv("DISPLAY") : "");
    xcb_screen_iterator_t it = xcb_setup_roots_iterator(xcb_get_setup(conn));
    for (int s = 0; s < screen_no; ++s)
        xcb_screen_next(&it);
    root = it.data->root;
    atom_net_wm_name = intern("_NET_WM_NAME");
    atom_net_wm_pid = intern("_NET_WM_PID");
    atom_utf8 = intern("UTF8_STRING");

    uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
    xcb_void_cookie_t sel = xcb_change_window_attributes_checked(conn, root, XCB_CW_EVENT_MASK, &mask);
    xcb_generic_error_t* err = xcb_request_check(conn, sel);
    if (err)
        die("cannot select on the root window (error %d)", err->error_code);

    int logfd = open(log, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (logfd < 0)
        die("cannot open %s: %s", log, strerror(errno));
    // Tells the parent whether exec failed: closed unread on success.
    int execpipe[2];
    if (pipe2(execpipe, O_CLOEXEC) != 0)
        die("pipe: %s", strerror(errno));

    const double t0 = now();
    child = fork();
    if (child < 0)
        die("fork: %s", strerror(errno));
    if (child == 0) {
        int devnull = open("/dev/null", O_RDONLY | O_CLOEXEC);
        dup2(devnull, 0);
        dup2(logfd, 1);
        dup2(logfd, 2);
        // Our X connection is not the child's business.
        close(xcb_get_file_descriptor(conn));
        execvp(cmd[0], cmd);
        int e = errno;
        ssize_t w = write(execpipe[1], &e, sizeof e);
        (void)w;
        _exit(127);
    }
    close(execpipe[1]);
    close(logfd);
    int e;
    if (read(execpipe[0], &e, sizeof e) == (ssize_t)sizeof e) {
        waitpid(child, NULL, 0);
        child = -1;
        die("cannot run %s: %s", cmd[0], strerror(e));
    }
    close(execpipe[0]);

    // Only windows made after the fork are watched, and the pid check keeps
    // out those of other clients.
    double t_map = -1;
    double checks_s = 0; // time spent asking the server, for the record
    const int fd = xcb_get_file_descriptor(conn);
    while (t_map < 0) {
        xcb_generic_event_t* ev;
        while ((ev = xcb_poll_for_event(conn))) {
            const double t = now();
            // Only the windows the event can have changed are asked about.
            int hit = 0;
            switch (ev->response_type & 0x7f) {
            case XCB_CREATE_NOTIFY: {
                xcb_create_notify_event_t* c = (xcb_create_notify_event_t*)ev;
                if (c->parent == root) {
                    watch(c->window);
                    hit = is_target(c->window, name);
                }
                break;
            }
            case XCB_DESTROY_NOTIFY:
                forget(((xcb_destroy_notify_event_t*)ev)->window);
                break;
            case XCB_MAP_NOTIFY: {
                // A frame being mapped makes the client inside it viewable.
                xcb_window_t w = ((xcb_map_notify_event_t*)ev)->window;
                hit = is_target(w, name) || any_target(name);
                break;
            }
            case XCB_REPARENT_NOTIFY:
                hit = is_target(((xcb_reparent_notify_event_t*)ev)->window, name);
                break;
            case XCB_PROPERTY_NOTIFY: {
                xcb_property_notify_event_t* p = (xcb_property_notify_event_t*)ev;
                if (p->atom == XCB_ATOM_WM_NAME || p->atom == atom_net_wm_name
                    || p->atom == atom_net_wm_pid)
                    hit = is_target(p->window, name);
                break;
            }
            default:
                break;
            }
            free(ev);
            checks_s += now() - t;
            if (hit) {
                t_map = t;
                break;
            }
        }
        if (t_map >= 0)
            break;
        if (xcb_connection_has_error(conn))
            die("lost the X connection");
        if (!child_alive()) {
            child = -1;
            die("%s ended (%s) before its window was mapped", cmd[0], child_end);
        }
        const double left = t0 + timeout - now();
        if (left <= 0)
            die("no viewable window named '%s' from %s within %.0f s", name, cmd[0], timeout);
        struct pollfd pfd = {fd, POLLIN, 0};
        int ms = left > 0.1 ? 100 : (int)(left * 1000) + 1; // also notices a dead child
        poll(&pfd, 1, ms);
    }
    // Nothing more is needed from the server; staying connected would only add traffic.
    xcb_disconnect(conn);

    sleep_for(settle);
    if (!child_alive()) {
        child = -1;
        die("%s ended (%s) during the settle time", cmd[0], child_end);
    }
    const long hwm1 = status_kb(child, "VmHWM");

    const long ticks_per_s = sysconf(_SC_CLK_TCK);
    const long long ticks_a = cpu_ticks(child);
    const long long ns_a = cpu_ns(child);
    const double ta = now();
    sleep_for(idle);
    const long long ticks_b = cpu_ticks(child);
    const long long ns_b = cpu_ns(child);
    const double tb = now();
    const long hwm = status_kb(child, "VmHWM");
    const long rss = status_kb(child, "VmRSS");
    if (!child_alive()) {
        child = -1;
        die("%s ended (%s) during the idle time", cmd[0], child_end);
    }
    if (ticks_a < 0 || ticks_b < 0 || hwm < 0)
        die("cannot read /proc/%d", (int)child);

    kill(child, SIGTERM);
    struct rusage ru;
    int st;
    pid_t r = 0;
    for (int k = 0; k < 50 && (r = wait4(child, &st, WNOHANG, &ru)) == 0; ++k)
        sleep_for(0.05);
    if (r == 0) {
        kill(child, SIGKILL);
        r = wait4(child, &st, 0, &ru);
    }
    child = -1;
    const long maxrss = r > 0 ? ru.ru_maxrss : -1;

    const double span = tb - ta;
    const double cpu_pct = span > 0 ? 100.0 * (double)(ticks_b - ticks_a) / (double)ticks_per_s / span : 0;
    const double cpu_ns_pct =
        (ns_a >= 0 && ns_b >= 0 && span > 0) ? 100.0 * (double)(ns_b - ns_a) / 1e9 / span : -1;

    printf("startup_ms=%.3f hwm1_kb=%ld hwm_kb=%ld rss_kb=%ld maxrss_kb=%ld cpu_pct=%.3f "
           "cpu_ns_pct=%.4f idle_s=%.3f check_ms=%.3f t0_ms=%.3f tmap_ms=%.3f\n",
           (t_map - t0) * 1000.0, hwm1, hwm, rss, maxrss, cpu_pct, cpu_ns_pct, span,
           checks_s * 1000.0, t0 * 1000.0, t_map * 1000.0);
    return 0;
}
