// character.cpp: the survival check.
#include "character.h"

#include "console.h"

bool qian(zhishu hero)
{
    if (hero.smart <= 4) {  // rule: survival limit
        write_bare("你因为左脑爆炸寄了");
        return false;
    }
    if (hero.strang <= 4) {  // rule: survival limit
        write_bare("你因为生病寄了");
        return false;
    }
    if (hero.agility <= 4) {  // rule: survival limit
        write_bare("你因为反应迟钝寄了");
        return false;
    }
    return true;
}
