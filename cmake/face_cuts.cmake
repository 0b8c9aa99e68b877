# Each cut the page draws in and the whole face it is cut from; page.css says
# which characters each cut holds, and its family. The page's build cuts them,
# and a test cuts them twice to see the same bytes.
set(KELDORA_CUT_FACES
    "KeldoraSans-Regular|/usr/share/fonts/truetype/liberation/LiberationSans-Regular.ttf"
    "KeldoraSans-Bold|/usr/share/fonts/truetype/liberation/LiberationSans-Bold.ttf"
    "KeldoraSans-Regular-Latin1|/usr/share/fonts/truetype/liberation/LiberationSans-Regular.ttf"
    "KeldoraSans-Bold-Latin1|/usr/share/fonts/truetype/liberation/LiberationSans-Bold.ttf"
    "KeldoraWide-Bold|/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf"
)
