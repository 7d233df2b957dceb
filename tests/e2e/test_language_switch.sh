#!/bin/bash
# Choosing German in the language chooser translates the window at once, is
# stored in the settings file, and is the language of the next start.
source "$(dirname "$0")/lib.sh" "$@"

LANG_X=460 LANG_Y=446 LANG_W=97 LANG_H=22   # LstLang
GERMAN_INI="$(dirname "$QUILLET")/../share/quillet/Languages/German.ini"
[[ -r $GERMAN_INI ]] || fail "no German language file next to the binary: $GERMAN_INI"
german_untitled=$(ini_value "$GERMAN_INI" MSGX 10)   # the "Untitled" message
[[ -n $german_untitled && $german_untitled != Untitled ]] || fail "cannot read the German word for Untitled from $GERMAN_INI"

bar_md5() { e2e_region_md5 "$1" "$WX" "$WY" "$WW" "$MENU_H"; }
combo_md5() { e2e_region_md5 "$1" $((CX + LANG_X)) $((CY + LANG_Y)) "$LANG_W" "$LANG_H"; }
stored_lang() { ini_value "$E2E_SETTINGS_FILE" ComDiaSettings Lang; }
stored_german() { [[ $(stored_lang) == German ]]; }

e2e_start_xvfb
e2e_make_home

# --- first start: English ----------------------------------------------------------------------------
e2e_start_quillet
first=$E2E_LAST_PID
e2e_wait_window "$first"
e2e_locate_central "$WIN"
((CX + CENTRAL_W < E2E_SCREEN_W - 1 && CY + CENTRAL_H < E2E_SCREEN_H - 1)) || fail "window does not leave room to park the pointer"
e2e_park_pointer "$WIN"
e2e_shot english
title=$(e2e_title "$WIN")
[[ $title == "Untitled - Vexa Quillet" ]] || fail "first start: title is '$title', expected English 'Untitled - Vexa Quillet'"
[[ $(stored_lang) != German ]] || fail "fresh settings already say Lang=German"
en_bar=$(bar_md5 english)
en_combo=$(combo_md5 english)
below_combo() { e2e_region_md5 "$1" $((CX + LANG_X)) $((CY + LANG_Y + LANG_H + 2)) "$LANG_W" 20; }
en_below=$(below_combo english)
list_shown() { [[ $(below_combo "$1") != "$en_below" ]]; }
# The window translated: new menu bar and chooser, German title.
looks_german() {
  [[ $(bar_md5 "$1") != "$en_bar" && $(combo_md5 "$1") != "$en_combo" && $(e2e_title "$WIN") == "$german_untitled - Vexa Quillet" ]]
}
# The window as it was right after switching, with the German title.
looks_as_switched() {
  [[ $(bar_md5 "$1") == "$de_bar" && $(combo_md5 "$1") == "$de_combo" && $(e2e_title "$WIN") == "$german_untitled - Vexa Quillet" ]]
}

# --- choose German: open the chooser with a click, then Down and Return ---------------------------------
e2e_move_central $((LANG_X + LANG_W / 2)) $((LANG_Y + LANG_H / 2))
xdotool click 1
e2e_until "$E2E_WAIT" e2e_shot_then popup list_shown ||
  fail "clicking the language chooser did not open its list (nothing changed below it within $E2E_WAIT s; see $E2E_TMP/popup.png)"
# The open list holds the keyboard, and keys arrive in order.
xdotool key Down Return || fail "xdotool key failed"

# (a) the choice is stored at once.
e2e_until "$E2E_WAIT" stored_german
got=$(stored_lang)
[[ $got == German ]] ||
  e2e_check_fail "after choosing German the settings file has Lang='$got' under [ComDiaSettings], expected German ($E2E_SETTINGS_FILE: $(tr '\n' ' ' 2>/dev/null <"$E2E_SETTINGS_FILE" || echo missing))"

# (b) the window is translated.
e2e_park_pointer "$WIN"
e2e_shot_until german "$E2E_WAIT" "the window to show German" looks_german
de_bar=$(bar_md5 german)
de_combo=$(combo_md5 german)
[[ $de_bar != "$en_bar" ]] || e2e_check_fail "menu bar looks the same after choosing German (see english.png, german.png)"
[[ $de_combo != "$en_combo" ]] || e2e_check_fail "language chooser looks the same after choosing German"
title=$(e2e_title "$WIN")
[[ $title == "$german_untitled - Vexa Quillet" ]] ||
  e2e_check_fail "after choosing German the title is '$title', expected '$german_untitled - Vexa Quillet'"

# --- quit with Ctrl+Q ------------------------------------------------------------------------------------
e2e_move_central 500 30
timeout "$E2E_WAIT" xdotool windowfocus --sync "$WIN" 2>/dev/null
xdotool key ctrl+q
if e2e_wait_exit "$first" 5; then
  ((E2E_EXIT_STATUS == 0)) || e2e_check_fail "quitting with Ctrl+Q ended with status $E2E_EXIT_STATUS"
else
  e2e_check_fail "Ctrl+Q did not close the editor within 5 s; killing it"
  kill "$first"
  e2e_wait_exit "$first" 5 || fail "the first copy (pid $first) does not end"
fi
[[ $got != German || $(stored_lang) == German ]] || e2e_check_fail "after quitting the settings file no longer says Lang=German"

# --- second start with the same settings: German from the start ---------------------------------------------
e2e_start_quillet
e2e_wait_window "$E2E_LAST_PID"
e2e_locate_central "$WIN"
e2e_park_pointer "$WIN"
e2e_shot_until restart "$E2E_WAIT" "the window to look as it did right after switching to German" looks_as_switched
title=$(e2e_title "$WIN")
[[ $title == "$german_untitled - Vexa Quillet" ]] ||
  e2e_check_fail "after restart the title is '$title', expected '$german_untitled - Vexa Quillet'"
bar=$(bar_md5 restart)
[[ $bar != "$en_bar" ]] || e2e_check_fail "after restart the menu bar is the English one (see english.png, restart.png)"
[[ $bar == "$de_bar" ]] || e2e_check_fail "after restart the menu bar differs from the German one seen after switching (see german.png, restart.png)"
[[ $(combo_md5 restart) == "$de_combo" ]] || e2e_check_fail "after restart the language chooser does not show German as it did after switching"

e2e_finish
