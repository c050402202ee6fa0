/*
 * Gives the text of a battle result; a value outside the enum reads as "DRAW".
 */
#include "match/BattleTypes.h"

const char* BattleResultTypeName(BattleResultType type) {
    switch (type) {
        case BattleResultType::WIN: return "WIN";
        case BattleResultType::LOSE: return "LOSE";
        case BattleResultType::DRAW: return "DRAW";
    }
    return "DRAW";
}
