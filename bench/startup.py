"""Starts each program RUNS times in turn, timing process start to its first viewable window
and reading its peak resident memory two seconds later; prints medians as a table."""
import statistics
import subprocess
import sys
import time

from Xlib import X, display

screen = display.Display()
root = screen.screen().root
pid_atom = screen.intern_atom("_NET_WM_PID")


def viewable_window_of(pid):
    for window in root.query_tree().children:
        try:
            prop = window.get_full_property(pid_atom, X.AnyPropertyType)
            if prop and prop.value[0] == pid and window.get_attributes().map_state == X.IsViewable:
                return True
        except Exception:
            pass
    return False


def one_run(program):
    start = time.monotonic()
    process = subprocess.Popen([program], stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)
    while not viewable_window_of(process.pid):
        if process.poll() is not None:
            sys.exit(f"{program} ended before it showed a window: {process.stderr.read().decode()}")
        time.sleep(0.002)
    shown = time.monotonic() - start
    time.sleep(2)
    if process.poll() is not None:
        sys.exit(f"{program} ended with status {process.returncode} while measured: "
                 f"{process.stderr.read().decode()}")
    with open(f"/proc/{process.pid}/status") as status:
        peak = next(int(line.split()[1]) for line in status if line.startswith("VmHWM"))
    process.terminate()
    process.wait()
    return shown * 1000, peak / 1024


runs, programs = int(sys.argv[1]), sys.argv[2:]
results = {program: [] for program in programs}
for _ in range(runs):
    for program in programs:
        results[program].append(one_run(program))
print("| program | start-up ms (median) | peak RSS MiB (median) |")
print("|---|---|---|")
medians = {}
for program in programs:
    shown = statistics.median(r[0] for r in results[program])
    peak = statistics.median(r[1] for r in results[program])
    medians[program] = (shown, peak)
    print(f"| {program.rsplit('/', 1)[-1]} | {shown:.1f} | {peak:.1f} |")
(t_shown, t_peak), (b_shown, b_peak) = medians[programs[0]], medians[programs[1]]
print(f"ratios Tolvane / bare: start-up {t_shown / b_shown:.2f}, memory {t_peak / b_peak:.2f}")
