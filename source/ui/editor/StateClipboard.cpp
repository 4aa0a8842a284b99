/*
 * Hands out the single shared clipboard record, built on first call.
 */
#include "ui/editor/StateClipboard.h"

StateClipboard& StateClipboard::get()
{
    static StateClipboard stateClipboard;
    return stateClipboard;
}
