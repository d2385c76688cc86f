/* The reference launcher: sleeps on the precise wall clock until each given second, then
 * runs the command through system(), as a launcher with nothing else to do would.
 *   ideal_launcher COMMAND SECOND... */
#include <stdlib.h>
#include <time.h>

int main(int argc, char** argv)
{
    for (int i = 2; i < argc; ++i) {
        const struct timespec at = {atoll(argv[i]), 0};
        while (clock_nanosleep(CLOCK_REALTIME, TIMER_ABSTIME, &at, NULL) != 0) {
        }
        if (system(argv[1]) != 0)
            return 1;
    }
    return 0;
}
