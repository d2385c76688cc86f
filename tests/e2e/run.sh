#!/usr/bin/env bash
# End-to-end tests: the built executable as a separate process under a private Xvfb, driven
# with real X input, judged by what a user would see: the settings file, what the command
# wrote, the windows that exist and screenshots. Each case has its own display and folder,
# and the cases run side by side. The harness is harness.sh, the cases by area in cases/.
#   BUILD_DIR=build run.sh PROGRAM [CASE...]   (BUILD_DIR for the installation case)
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
top=$(cd "$here/../.." && pwd)
program=$(realpath "$1")
shift
shots=${E2E_SHOTS:-$(dirname "$program")/e2e-shots}
# Run as root in another user's build, the folder and the pictures in it (shot) are that
# user's, who can then remove them.
shots_owner=
if [ "$(id -u)" = 0 ]; then
    shots_owner=$(stat -c %u:%g "$(dirname "$shots")")
    [ "${shots_owner%%:*}" != 0 ] || shots_owner=
fi
if [ ! -d "$shots" ]; then
    mkdir -p "$shots" && { [ -z "$shots_owner" ] || chown "$shots_owner" "$shots"; }
fi

source "$top/tests/support/xvfb.sh"
source "$here/harness.sh"
for area in "$here"/cases/*.sh; do
    source "$area"
done

# The accounts that the cases about other users make, named for this run, so that a run
# beside it in another clone neither meets nor removes them; gone with the run.
accounts=tv$$-
remove_accounts() {
    [ "$(id -u)" = 0 ] || return 0
    local name
    for name in $(getent passwd | cut -d: -f1 | grep "^$accounts"); do userdel "$name"; done
    for name in $(getent group | cut -d: -f1 | grep "^$accounts"); do groupdel "$name"; done
}
trap remove_accounts EXIT

passed=0
failed=0
skipped=0
trap 'stop_the_cases; echo "e2e: interrupted" >&2; exit 130' INT
trap 'stop_the_cases; echo "e2e: interrupted" >&2; exit 143' TERM HUP
if [ $# -gt 0 ]; then
    run_batch "$@"
else
    run_batch first_run enter_runs_and_blocks hour_24 renamed_executable every_close_saves \
        installed_program one_copy_per_settings_file one_copy_for_every_spelling \
        one_copy_before_the_file_exists one_copy_where_no_lock_file_can_be \
        a_start_meets_a_copy_that_is_ending two_starts_at_once a_start_from_another_display \
        a_start_meets_a_stopped_copy meeting_place_made_by_another_user \
        one_copy_for_look_alikes answers_nothing_holds_up end_signals_blocked_at_start \
        one_copy_for_a_user_in_a_folder_not_listed \
        settings_cannot_be_written no_home_no_xdg \
        signals_save signal_while_a_command_runs display_lost display_lost_during_a_command nohup_outlives_the_terminal \
        sigterm_while_the_command_is_stopped no_bus_started_for_it \
        display_lost_with_an_unusable_settings_file display_lost_with_a_menu_or_box_open \
        commands_of_every_length_run_once a_manual_run_over_the_set_minute \
        a_screen_reader_press_during_a_command the_close_box_during_a_command \
        clock_in_the_year_9999 pasted_lines busy_pointer_during_a_command \
        clicks_during_a_command command_bytes_survive long_command signals_with_a_menu_open \
        a_command_reads_the_terminal_from_the_background \
        unicode_settings_file litter_and_lock settings_file_is_a_fifo saves_keep_access \
        a_group_that_shares_the_users_id \
        shift_tab_leaves_the_group \
        focus_after_the_about_box focus_after_the_about_box_under_openbox titles_in_any_locale \
        help_viewer help_beside_the_main_window help_for_a_screen_reader no_timer_at_the_descriptor_limit limits_at_start \
        command_line_ignored loads_only_what_it_shows \
        screen_reader decorations_under_openbox wayland display_unreachable setuid_refused autostart_entry \
        xsmp_logout to_the_front_under_mutter to_the_front_under_kwin to_the_front_under_xfwm4 \
        to_the_front_during_a_command_under_mutter to_the_front_during_a_command_under_kwin \
        to_the_front_from_a_late_manager_under_mutter to_the_front_from_a_late_manager_under_kwin \
        to_the_front_from_a_late_manager_under_xfwm4 \
        modal_box_under_mutter modal_box_under_kwin modal_box_under_xfwm4 to_the_front_on_wayland
    # The timed cases may last longer than a minute, or two where a slow machine makes them
    # try again; one of them keeps every core busy.
    case_seconds=900 run_batch daily_start daily_start_under_load daily_start_with_the_help_open \
        foreign_settings_file \
        groups_links_and_folders_of_others
fi
echo "e2e: $passed passed, $failed failed, $skipped skipped"
[ $failed -eq 0 ]
