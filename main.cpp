// main.cpp: the childhood game. The player makes a character within a budget
// of 20 points, then lives through the ages one to five until the character
// dies or grows up. Age one asks nothing; each age from two to five asks one
// yes/no question (1 is yes, any other number no). A read that finds no
// number stores 0, so an answer is a no, and from then on nothing more is
// read: every later answer is a no too and the game runs to its ending.
// Every ending exits with status 0.
#include <cstdint>
#include <cstdio>

#include "character.h"
#include "console.h"

int main()
{
    start_console();
    input in{stdin};
    zhishu hero;

    // Character creation: all four reads come before the budget is judged.
    write_bare("输入你的姓名：");
    read_word(in, hero.name);
    write_bare("输入你的力量：");
    read_number(in, hero.strang);
    write_bare("输入你的敏捷：");
    read_number(in, hero.agility);
    write_bare("输入你的智力：");
    read_number(in, hero.smart);

    const std::int64_t total = std::int64_t{hero.strang} + hero.agility + hero.smart;
    if (total > 20) {  // rule: budget
        write_bare("你的能力过于雷霆，游戏结束");
        return 0;
    }

    // The childhood years. Past the first check every attribute lies
    // between 5 and 10, so the small changes below cannot overflow.
    std::int32_t answer = 0;

    write_line("你1岁了");
    if (!qian(hero))
        return 0;
    write_line("无事发生");

    write_line("你2岁了");
    write_line("你看见地上有小型嘟嘟怪，你要吃吗？（吃输入1，否则0）");
    if (ask_yes_no(in, answer)) {
        write_line("你真是个大____，智力-1，力量-1");
        hero.smart -= 1;
        hero.strang -= 1;
    } else {
        write_line("你没吃，智力+1");
        hero.smart += 1;
    }
    if (!qian(hero))
        return 0;

    write_line("你3岁了");
    write_line("有人向你索要嘟嘟怪，给吗？");
    if (ask_yes_no(in, answer)) {
        write_line("你因为失去嘟嘟怪死了");
        return 0;
    }
    write_line("很好，智力+1");
    hero.smart += 1;
    if (!qian(hero))
        return 0;

    write_line("你4岁了");
    write_line("你在上幼儿园，是否逃学？");
    if (ask_yes_no(in, answer)) {
        write_line("(⊙_⊙)？智力-3");
        hero.smart -= 3;
    } else {
        write_line("你认真学习，体力透支，力量-1，智力+2");
        hero.smart += 2;
        hero.strang -= 1;
    }
    if (!qian(hero))
        return 0;

    write_line("你5岁了");
    write_line("从天而降嘟嘟怪，他要撞死你，你手上有一把美工刀，是否反击？");
    if (ask_yes_no(in, answer)) {
        write_line("你反击，嘟嘟怪炸了，智力+1");
        hero.smart += 1;
    } else if (hero.agility > 6) {
        write_line("你躲过了嘟嘟怪的攻击,嘟嘟怪见没用直接跑路");
    } else {
        write_bare("你被嘟嘟怪撞死了");
        return 0;
    }

    write_line("你度过了童年");
    return 0;
}
