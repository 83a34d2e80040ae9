# The flat storage screen: a portrait window with its title and buttons; a click on "Choose videos"
# takes the picked videos and slides to the subtitle step, over which the house advertisement and
# then the paid edition's offer show; closed, the step's "Skip" opens the video selection.
# shellcheck source=../lib.sh
source "$(dirname -- "${BASH_SOURCE[0]}")/../lib.sh"
park_pointer

start=$(shot start) ad=$(shot house-ad) offer=$(shot pro-offer) subtitles=$(shot subtitle-step)
mapfile -t ticks < <(tick_args 40)
matinee_start --scene StorageAccess --videos "$(media clip-a.mp4)" "$(media clip-b.mkv)" \
    --screenshot-after 1 "$start" "${ticks[@]}" --quit-after 41
must wait_line "scene StorageAccess"
must wait_line "screenshot $(ere_quote "$start") scene=StorageAccess"
window=$(window_id) || must e2e_fail "no window titled Matinee"

# The canvas is 1080x1920, shown at two thirds in the 720x1280 window.
check "portrait window" portrait "$start" --width 720 --height 1280
check "title text" region "$start" 15% 16% 85% 23% --min-edges 0.02 --min-variance 300
check "hint text" region "$start" 10% 25% 90% 31% --min-edges 0.01
check "orange 'Choose videos' button" region "$start" 20% 68% 80% 74% \
    --rgb 242,158,46 --tolerance 40 --min-fraction 0.5
check "button label" region "$start" 30% 69% 70% 73% --min-edges 0.02

# A held and released left button is a touch on the control under it. The videos come from the
# command line; the step slides over, two seconds into the screen the paid edition is offered, and
# two seconds after the pick the house advertisement comes up over everything.
xdotool mousemove --window "$window" 360 907 click 1
must wait_log "Showing the interstitial ad"
must wait_ticks 1
keep_tick house-ad
check "the advertisement's title" region "$ad" 20% 30% 80% 37% --min-edges 0.02
check "the advertisement's close button" region "$ad" 20% 66% 80% 72% --min-edges 0.01
# Its "Close".
xdotool mousemove --window "$window" 360 886 click 1
must wait_log "The interstitial ad closed"
must wait_ticks 1
keep_tick pro-offer
check "the advertisement closed" differ "$ad" "$offer" --min-mean 3
check "the subtitle step slid in" differ "$start" "$offer" --min-mean 4
check "subtitle title text" region "$offer" 15% 16% 85% 23% --min-edges 0.02
check "the paid edition's offer" region "$offer" 10% 40% 90% 47% --min-edges 0.02

# "Not now" closes the offer.
xdotool mousemove --window "$window" 493 760 click 1
must wait_ticks 1
keep_tick subtitle-step
check "the offer closed" differ "$offer" "$subtitles" --min-mean 2
check "'Choose subtitles' button" region "$subtitles" 20% 59% 80% 65% \
    --rgb 242,158,46 --tolerance 40 --min-fraction 0.5
check "'Choose subtitles' label" region "$subtitles" 30% 60% 70% 64% --min-edges 0.02
check "picked videos listed" region "$subtitles" 5% 35% 95% 45% --min-variance 100
# The first picked video's row (980 x 112 canvas units) shows its thumbnail at the left and its file
# name beside it.
check "thumbnail in the first row" region "$subtitles" 36 462 142 520 --min-variance 200
check "file name beside the thumbnail" region "$subtitles" 160 478 400 504 --min-edges 0.02

xdotool mousemove --window "$window" 360 920 click 1
must wait_line "scene MovieSelection"
# The headset's screens turn the window to landscape.
must wait_ticks 2
keep_tick videos
check "landscape once in the headset" landscape "$(shot videos)" --width 1280 --height 720
check "stereo once in the headset" stereo "$(shot videos)" --min-disparity 10 --max-disparity 13
matinee_stop
e2e_finish
