# The warning flags of every project in the tree (launcher, tools, kit, tests).
set(STRIX_WARNING_FLAGS -Wall -Wextra -Wvla -Wpointer-arith -Werror=format)
