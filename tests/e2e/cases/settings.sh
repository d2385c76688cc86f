# The settings file: every way of closing saves, and a file that cannot be written, is not a
# file, or is not the user's own, comes out whole.

# The message box that says a save failed, once the main window $1 has gone.
failed_save_box() { wait_for 5 found_drawn Tolvane "$1" && echo "$found"; }

# Settings that cannot be written stay as they were; the user is told and the status says so.
# Closed by the user: a line, a message box, status 1. Ended by a signal: the line, status 1.
case_settings_cannot_be_written() {
    local old how main box
    old=$(settings_text Program="keep me" Hour=7 Minute=30)
    small_disk "$work/full" 16k && small_disk "$work/ro" &&
        mkdir -p "$work/linked" "$work/ro_file" "$work/ro_folder" ||
        skip "$([ "$(id -u)" = 0 ] && echo "no mounts here" || echo "mounting a small disk needs root")"
    printf '%s\n' "$old" >"$work/full/Tolvane.INI"
    head -c 64k /dev/zero >"$work/full/filler" 2>/dev/null # the disk is full now
    printf '%s\n' "$old" >"$work/ro/Tolvane.INI"
    ln -s "$work/ro/Tolvane.INI" "$work/linked/Tolvane.INI"
    mount -o remount,ro "$work/ro" || fail "could not make the folder read-only"
    printf '%s\n' "$old" >"$work/ro_file/Tolvane.INI"
    chmod 444 "$work/ro_file/Tolvane.INI"
    printf '%s\n' "$old" >"$work/ro_folder/Tolvane.INI"
    chmod 555 "$work/ro_folder"
    for how in full ro linked ro_file ro_folder signal; do
        local folder=$work/${how/signal/ro}
        config=$folder launch
        main=$(window Tolvane) ||
            fail "$how: no main window; the program $(kill -0 $app 2>/dev/null && echo runs ||
                echo has ended)"
        keys "$main" ctrl+a 1 2
        if [ $how = signal ]; then
            click "$main" IDC_RADIO_START # takes hour 12 over
            wait_for 5 is_armed "$main" || fail "$how: \"Start\" did not arm"
            kill -TERM $app
            wait_exit $app 5 1 || fail "$how: SIGTERM did not end the program"
            [ "$(windows_named Tolvane)" = 0 ] || fail "$how: a window stayed"
        else
            click "$main" IDOK # OK: hour 12, which cannot be saved
            box=$(failed_save_box "$main") || fail "$how: no message box said the save failed"
            [ $how = ro ] && shot "$box" message
            kill -0 $app 2>/dev/null || fail "$how: the program ended before the box was read"
            keys "$box" Return
            wait_exit $app 5 1 || fail "$how: the program did not end after the box"
        fi
        grep -q "settings could not be saved to $folder/Tolvane.INI: ." "$work/stdout" ||
            fail "$how: no line named the file and the reason"
        [ "$(cat "$folder/Tolvane.INI")" = "$old" ] || fail "$how: the old file changed"
    done
    chmod 755 "$work/ro_folder"
    [ -L "$work/linked/Tolvane.INI" ] || fail "the link was replaced"
}

# Sets took to the milliseconds from a start with its settings in folder $1 to its drawn
# window; the copy runs on as $app.
time_to_window() {
    local began
    began=$(date +%s%N)
    config=$1 launch
    window Tolvane >/dev/null || fail "no main window with the settings in $1"
    took=$((($(date +%s%N) - began) / 1000000))
}

# A settings file that is not a file is not waited on: a FIFO gives the window as soon as a
# regular file does, seconds sooner than any wait for it would, and a signal still ends the
# program, which cannot save over it. A machine so busy that two starts differ by seconds
# anyway is measured again.
case_settings_file_is_a_fifo() {
    mkfifo "$work/Tolvane.INI"
    mkdir "$work/plain"
    printf '[Merker]\nHour=7\n' >"$work/plain/Tolvane.INI"
    local plain fifo try took
    for try in 1 2 3 4; do
        [ $try = 4 ] && fail "three times the window came $((fifo - plain)) ms later than with a regular file"
        time_to_window "$work/plain"
        plain=$took
        kill -TERM $app
        wait_exit $app || fail "SIGTERM did not end the start with a regular file"
        time_to_window "$work"
        fifo=$took
        ((fifo < plain + 1500)) && break
        kill -TERM $app
        wait_exit $app 5 1 || fail "SIGTERM did not end the program"
    done
    grep -qxF "$(text_of IDS_LINE_SETTINGS_NOT_USED Tolvane "$work/Tolvane.INI" "$(text_of IDS_FILE_NOT_REGULAR)")" "$work/stdout" ||
        fail "no line said why the file is not used"
    kill -TERM $app
    wait_exit $app 5 1 || fail "SIGTERM did not end the program"
    [ -p "$work/Tolvane.INI" ] || fail "the FIFO was replaced"
}

# A settings file that another user owns or can write is not the user's: nothing in it runs.
# Each is armed for a minute ahead and its copy shown before that minute begins, so that the
# tick which would run a trusted command crosses the minute's boundary, as the witness's does;
# the copies run side by side.
case_foreign_settings_file() {
    [ "$(id -u)" = 0 ] || skip "only root can give files to another user"
    local how shared lead hows=(owned_by_another writable_by_all link_of_another)
    declare -A copy
    for lead in 20 45 0; do
        arm_for_a_minute_ahead $lead
        for how in "${hows[@]}"; do
            shared=$work/$how
            rm -rf "$shared"
            mkdir -m 1777 "$shared"
            settings_text Program="touch \"$work/ran_$how\"" Hour="$set_hour" Minute="$set_minute" \
                Status=1 >"$shared/real"
            case $how in
            owned_by_another) mv "$shared/real" "$shared/Tolvane.INI" && chown 65534 "$shared/Tolvane.INI" ;;
            writable_by_all) mv "$shared/real" "$shared/Tolvane.INI" && chmod 666 "$shared/Tolvane.INI" ;;
            link_of_another) ln -s "$shared/real" "$shared/Tolvane.INI" && chown -h 65534 "$shared/Tolvane.INI" ;;
            esac
            config=$shared out=$work/$how.out launch "${moved[@]}"
            copy[$how]=$app
        done
        ahead_of_the_minute_with ${#hows[@]} && break
        end_copies "${copy[@]}"
    done
    for how in "${hows[@]}"; do
        shared=$work/$how
        out=$work/$how.out
        [ -e "$work/ran_$how" ] && fail "$how: the foreign command ran"
        grep -q "$shared/Tolvane.INI is not used" "$out" || fail "$how: no line said why"
        kill -TERM ${copy[$how]}
        wait_exit ${copy[$how]} 5 1 || fail "$how: SIGTERM did not end the program"
        grep -q '^Program=touch' "$shared/Tolvane.INI" "$shared/real" 2>/dev/null ||
            fail "$how: the foreign file was written over"
    done
}

# Every way of closing saves: "OK" takes over the hour typed, Escape and the close box save
# the values the window had before it was typed.
case_every_close_saves() {
    local how main
    for how in ok escape close_box; do
        rm -f "$work/Tolvane.INI"
        launch
        main=$(window Tolvane) || fail "no main window"
        keys "$main" ctrl+a 1 2 # hour 12, taken over only by OK
        case $how in
        ok) click "$main" IDOK ;;
        escape) keys "$main" Escape ;;
        close_box) /usr/bin/python3 "$here/wm_close.py" "$main" ;;
        esac
        wait_exit $app || fail "$how did not end the program"
        if [ $how = ok ]; then
            expect_settings "$(settings_text Hour=12)"
        else
            expect_settings "$defaults"
        fi
    done
}

# A settings file saved as "Unicode" on Windows: read, and written back in UTF-16LE.
case_unicode_settings_file() {
    { printf '\xff\xfe'; printf '; Gr\xc3\xbc\xc3\x9fe\r\n[Merker]\r\nHour=7\r\nMinute=30\r\n' |
        iconv -f UTF-8 -t UTF-16LE; } >"$work/Tolvane.INI"
    launch
    local main
    main=$(window Tolvane) || fail "no main window"
    [ "$(field_text "$main" IDC_HOUR)" = 7 ] || fail "hour does not show 7"
    click "$main" IDOK # OK saves
    wait_exit $app || fail "OK did not end the program"
    [ "$(head -c 2 "$work/Tolvane.INI" | od -An -tx1 | tr -d ' ')" = fffe ] || fail "no BOM"
    local text
    text=$(tail -c +3 "$work/Tolvane.INI" | iconv -f UTF-16LE -t UTF-8 | tr -d '\r')
    [ "$text" = $'; Gr\xc3\xbc\xc3\x9fe\n[Merker]\nHour=7\nMinute=30\nProgram=\nStatus=0' ] ||
        fail "written back as"$'\n'"$text"
}

# What a killed save left is cleared by the next save, at once, and nothing of the user's
# that only looks like it; a lock held by another process delays closing only briefly.
case_litter_and_lock() {
    local name
    for name in Tolvane.INI.backup Tolvane.INI.202412 Tolvane.INI.before Tolvane.INI.ORIGIN \
        Tolvane.INI.bak Tolvane.INI.a1B2c3 Tolvane.INI~ .Tolvane.INI.swp; do
        echo "the user's" >"$work/$name"
        touch -d '-1 hour' "$work/$name"
    done
    # A save killed a moment ago: its temporary file, under its marker name, unlocked now.
    /usr/bin/python3 - "$work" <<'PY' || fail "no killed save"
import fcntl, os, signal, sys
folder = sys.argv[1]
pid = os.fork()
if pid == 0:
    fd = os.open(folder, os.O_TMPFILE | os.O_WRONLY, 0o600)
    fcntl.flock(fd, fcntl.LOCK_EX)
    os.write(fd, b"[Merker]\nHour=")
    # A folder descriptor makes Python use linkat, which follows the descriptor's link.
    here = os.open(folder, os.O_RDONLY)
    os.link("/proc/self/fd/%d" % fd, folder + "/.Tolvane.INI.save-k1LLed", src_dir_fd=here)
    os.kill(os.getpid(), signal.SIGKILL)
os.waitpid(pid, 0)
PY
    [ -e "$work/.Tolvane.INI.save-k1LLed" ] || fail "the killed save left nothing"
    launch
    local main
    main=$(window Tolvane) || fail "no main window"
    flock "$work" sleep 60 &
    wait_for 5 lock_held || fail "nobody holds the lock"
    keys "$main" ctrl+a 5
    click "$main" IDOK
    wait_exit $app 30 || fail "closing waited for the lock" # held for a minute
    expect_settings "$(settings_text Hour=5)"
    [ -e "$work/.Tolvane.INI.save-k1LLed" ] && fail "the leftover was not removed"
    for name in Tolvane.INI.backup Tolvane.INI.202412 Tolvane.INI.before Tolvane.INI.ORIGIN \
        Tolvane.INI.bak Tolvane.INI.a1B2c3 Tolvane.INI~ .Tolvane.INI.swp; do
        [ "$(cat "$work/$name" 2>/dev/null)" = "the user's" ] || fail "$name was removed"
    done
}

# Whom the trust rule counts as others, with real accounts: a group with a second member, a
# link or a folder of another user's on the way, an access list that lets another user or a
# shared group write are refused; the user's private group, a reading entry are not. The
# refused files are armed for a minute ahead and their copies shown before it begins, so that
# the tick which would run a trusted command crosses the minute's boundary, as the witness's
# does; they run side by side.
case_groups_links_and_folders_of_others() {
    [ "$(id -u)" = 0 ] || skip "only root can make users and groups"
    accounts_turn
    local how main t config_of lead refused=()
    declare -A copy
    getent group tolvshared >/dev/null || groupadd tolvshared
    getent group tolvprivate >/dev/null || groupadd tolvprivate
    id tolvmate >/dev/null 2>&1 || useradd -M -N -G tolvshared tolvmate
    # The user's own files: used, and so the hour they hold shows.
    for how in private_group acl_read_only; do
        config_of=$work/$how/cfg
        mkdir -p "$config_of"
        printf '[Merker]\nHour=7\n' >"$config_of/Tolvane.INI"
        case $how in
        private_group) chgrp tolvprivate "$config_of/Tolvane.INI" && chmod 660 "$config_of/Tolvane.INI" ;;
        acl_read_only) setfacl -m u:tolvmate:r "$config_of/Tolvane.INI" ;;
        esac
        config=$config_of launch
        main=$(window Tolvane) || fail "$how: no main window"
        [ "$(field_text "$main" IDC_HOUR)" = 7 ] || fail "$how: the user's own file was not used"
        kill -TERM $app
        wait_exit $app 5 0 || fail "$how: SIGTERM did not end it"
    done
    for lead in 20 45 0; do
        arm_for_a_minute_ahead $lead
        refused=()
        for how in shared_group link_of_another folder_of_another acl_of_another acl_of_a_shared_group; do
            t=$work/$how
            rm -rf "$t"
            mkdir -p "$t/cfg" "$t/theirs/cfg"
            settings_text Program="touch \"$work/ran_$how\"" Hour="$set_hour" Minute="$set_minute" \
                Status=1 >"$t/cfg/Tolvane.INI"
            config_of=$t/cfg
            case $how in
            shared_group) chgrp tolvshared "$config_of/Tolvane.INI" && chmod 660 "$config_of/Tolvane.INI" ;;
            link_of_another) ln -s cfg "$t/link" && chown -h 65534 "$t/link" && config_of=$t/link ;;
            folder_of_another)
                mv "$config_of/Tolvane.INI" "$t/theirs/cfg/" && chown 65534 "$t/theirs"
                config_of=$t/theirs/cfg ;;
            acl_of_another) setfacl -m u:tolvmate:rw "$config_of/Tolvane.INI" ;;
            acl_of_a_shared_group) setfacl -m g:tolvshared:rwx "$config_of" ;;
            esac
            config=$config_of out=$work/$how.out launch "${moved[@]}"
            copy[$how]=$app
            refused+=("$how")
        done
        ahead_of_the_minute_with ${#refused[@]} && break
        end_copies "${copy[@]}"
    done
    for how in "${refused[@]}"; do
        out=$work/$how.out
        [ -e "$work/ran_$how" ] && fail "$how: a command that others could have written ran"
        grep -q "Tolvane.INI is not used" "$out" || fail "$how: no line said why"
        kill -TERM ${copy[$how]}
        wait_exit ${copy[$how]} 5 1 || fail "$how: SIGTERM did not end it"
    done
    userdel tolvmate && groupdel tolvshared && groupdel tolvprivate
}

# The real accounts of the cases about another user: tolv35a, whose program runs, and tolv35b,
# the other; with tolv35s, a group of both; tolv35c runs the program where a case changes its
# private group. Cases running side by side share them, so each is made only where missing,
# and again when another case's make got in the way.
# A case that adds, changes or deletes an account that the others rely on not to change takes
# turns with that case of any other run on this machine (in another clone), as all use the same
# names: a lock that its processes hold until the case's end.
accounts_turn() {
    exec 8>/run/tolvane-e2e-accounts.lock && flock -w 600 8 ||
        fail "another run held the accounts for 10 minutes"
}
user_exists() { id "$1" >/dev/null 2>&1 || useradd -M "$1" 2>/dev/null; }
group_exists() { getent group "$1" >/dev/null || groupadd "$1" 2>/dev/null; }
two_users() {
    [ "$(id -u)" = 0 ] || skip "only root can make users and groups"
    wait_for 10 user_exists tolv35a && wait_for 10 user_exists tolv35b &&
        wait_for 10 user_exists tolv35c &&
        wait_for 10 group_exists tolv35s || fail "the test users could not be made"
    id -nG tolv35a | grep -qw tolv35s || usermod -aG tolv35s tolv35a
    id -nG tolv35b | grep -qw tolv35s || usermod -aG tolv35s tolv35b
    chmod 755 "$work" # the users reach their folders below it
}

# Runs the rest of the line as user $1, with the groups the system gives that user.
as_user() { setpriv --reuid="$1" --regid="$1" --init-groups "${@:2}"; }

# Whether user $1 can write file $2.
can_write() { as_user "$1" sh -c ': >>"$1"' sh "$2" 2>/dev/null; }

# A file's owner, group, mode, access list and extended attributes, in one text.
access_of() {
    stat -c '%U %G %a' "$1"
    getfacl -cp "$1" 2>/dev/null
    getfattr -d -m - --absolute-names "$1" 2>/dev/null | grep -v '^# file' || true
}

# Starts the program as $user (default tolv35a) with its settings in folder $1 and waits for
# its window.
start_as_user() {
    local u=${user:-tolv35a}
    config=$1 out=${2:-$work/stdout} launch setpriv --reuid="$u" --regid="$u" --init-groups "$program"
    main=$(window Tolvane) || fail "$how: no main window"
}

# A save keeps the access of the file it replaces exactly, and a first save is the user's own
# alone, whatever the folder's defaults (an access list naming another user, a setgid folder of
# a shared group); the other user can write neither, and the next start uses it.
case_saves_keep_access() {
    two_users
    local how dir f before after
    for how in first_save default_list default_list_over_a_file setgid_folder own_list_and_attributes; do
        dir=$work/$how
        f=$dir/Tolvane.INI
        mkdir -m 711 "$dir"
        case $how in
        default_list_over_a_file | setgid_folder) printf '[Merker]\nHour=7\n' >"$f" && chmod 660 "$f" ;;
        own_list_and_attributes)
            printf '[Merker]\nHour=7\n' >"$f" && chmod 640 "$f" && chgrp tolv35s "$f" &&
                setfacl -m u:tolv35b:r "$f" && setfattr -n user.note -v "the user's" "$f" ;;
        esac
        [ -e "$f" ] && chown tolv35a:tolv35a "$f"
        [ $how = own_list_and_attributes ] && chgrp tolv35s "$f"
        chown tolv35a:tolv35a "$dir"
        case $how in
        default_list*) setfacl -d -m u:tolv35b:rw "$dir" ;;
        setgid_folder) chgrp tolv35s "$dir" && chmod 2750 "$dir" ;;
        esac
        if [ -e "$f" ]; then
            before=$(access_of "$f")
        else
            before=$'tolv35a tolv35a 600\nuser::rw-\ngroup::---\nother::---'
        fi
        start_as_user "$dir"
        keys "$main" ctrl+a 1 2
        click "$main" IDOK
        wait_exit $app || fail "$how: OK did not end the program"
        grep -qx 'Hour=12' "$f" || fail "$how: not saved: $(cat "$f")"
        after=$(access_of "$f")
        [ "$after" = "$before" ] || fail "$how: the access changed from"$'\n'"$before"$'\n'"to"$'\n'"$after"
        can_write tolv35b "$f" && fail "$how: the other user can write the saved file"
        start_as_user "$dir"
        [ "$(field_text "$main" IDC_HOUR)" = 12 ] || fail "$how: the next start did not use the file"
        grep -qF "$(text_of IDS_LINE_SETTINGS_NOT_USED Tolvane "$f" X | sed 's/X\.$//')" "$work/stdout" &&
            fail "$how: the next start refused the file"
        kill -TERM $app
        wait_exit $app || fail "$how: SIGTERM did not end the program"
    done
}

# The kernel lets a user write through every group entry that has the file's group id, so a
# second entry sharing the user's private group's id, with another user in it, makes the file
# open to that user: the start does not use it, and a save made after such a member came,
# while the program ran, is not made.
case_a_group_that_shares_the_users_id() {
    two_users
    accounts_turn
    local how dir=$work/cfg f=$work/cfg/Tolvane.INI user=tolv35c
    mkdir -m 711 "$dir" && chown tolv35c:tolv35c "$dir"
    printf '[Merker]\nProgram=touch "%s/ran"\nHour=7\n' "$work" >"$f"
    chown tolv35c:tolv35c "$f" && chmod 660 "$f"
    getent group tolv35alias >/dev/null && groupdel -f tolv35alias
    how=member_added_while_running
    start_as_user "$dir"
    [ "$(field_text "$main" IDC_HOUR)" = 7 ] || fail "$how: the user's own file was not used"
    groupadd -o -g "$(id -g tolv35c)" tolv35alias && usermod -aG tolv35alias tolv35b ||
        fail "no group could share the id"
    can_write tolv35b "$f" || fail "the kernel does not let the other user write through the group"
    keys "$main" ctrl+a 1 2
    click "$main" IDOK
    keys "$(failed_save_box "$main")" Return || fail "$how: no box said the save failed"
    wait_exit $app 5 1 || fail "$how: the program did not end with status 1"
    grep -qxF "$(text_of IDS_LINE_NOT_SAVED Tolvane "$f" "$(text_of IDS_FILE_WRITABLE_BY_GROUP)")" "$work/stdout" ||
        fail "$how: no line said why the save was not made"
    grep -qx 'Hour=7' "$f" || fail "$how: the file was written over"
    how=member_there_at_start
    start_as_user "$dir"
    grep -qF "$f is not used: $(text_of IDS_FILE_WRITABLE_BY_GROUP)" "$work/stdout" ||
        fail "$how: no line said why the file is not used"
    keys "$main" Return # "&Start" runs what the window shows, not the file's command
    sleep 1
    [ -e "$work/ran" ] && fail "$how: the command that the other user could write ran"
    kill -TERM $app
    wait_exit $app 5 1 || fail "$how: SIGTERM did not end the program"
    grep -q '^Program=touch' "$f" || fail "$how: the file was written over"
    groupdel -f tolv35alias
}
