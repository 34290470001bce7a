// Tests of the list manager and the counted allocators: insertion and removal with the
// current-node rules, visitors, the order test, the two assertions and twEmpty.
#include "tw.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

// The link must stay the first member: the tests turn an LLINK pointer into a Node pointer by a
// plain cast, which holds only while both share one address.
struct Node {
    LLINK link;
    int value;
};

// A list of n nodes with values 1..n, owned by the fixture.
class ListTest : public ::testing::Test {
protected:
    LLIST list{};
    std::vector<Node> nodes;

    // The vector gets its full size before the first link enters the list, because a later
    // reallocation would move the nodes and leave the list pointing at freed memory. Node i holds
    // i + 1, so at(2) is the node with value 3.
    void make(int n) {
        nodes.assign(n, Node{});
        for (int i = 0; i < n; i++) {
            nodes[i].value = i + 1;
            // A fatal failure here leaves make() but not the test that called it.
            ASSERT_EQ(1, LLPutTail(&list, &nodes[i].link));
        }
    }
    LLINK *at(int i) { return &nodes[i].link; }
    // A null link reads as 0, a value make() gives to no node, so a missing node shows up as a
    // failed comparison instead of a crash.
    int value(LLINK *l) { return l ? reinterpret_cast<Node *>(l)->value : 0; }
    std::vector<int> values() {
        std::vector<int> v;
        for (LLINK *l = list.head; l; l = l->next) v.push_back(value(l));
        return v;
    }
    // Walking backward must give the same nodes, and every node must know its list.
    void check_links() {
        // prev trails one node behind l. After the loop it is the last node reached, or null for
        // an empty list, and must equal the tail.
        uint32_t n = 0;
        LLINK *prev = nullptr;
        for (LLINK *l = list.head; l; l = l->next, n++) {
            EXPECT_EQ(prev, l->prev);
            EXPECT_EQ(&list, l->list);
            prev = l;
        }
        EXPECT_EQ(prev, list.tail);
        EXPECT_EQ(n, list.nlinks);
    }
};

TEST_F(ListTest, FirstNodeIsHeadTailAndCurrentAndHeadInsertKeepsCurrent) {
    Node a{}, b{};
    a.value = 1;
    b.value = 2;
    EXPECT_EQ(1, LLPutTail(&list, &a.link));
    EXPECT_EQ(&a.link, list.head);
    EXPECT_EQ(&a.link, list.tail);
    EXPECT_EQ(&a.link, list.curr);
    EXPECT_EQ(1, LLPutHead(&list, &b.link));
    EXPECT_EQ(&b.link, list.head);
    EXPECT_EQ(&a.link, list.curr);
    check_links();
    // Both nodes are locals while the list belongs to the fixture, so they are unlinked before
    // they go out of scope.
    LLDelHead(&list);
    LLDelHead(&list);
}

TEST_F(ListTest, InsertionResultsForBadArguments) {
    make(2);
    Node other{};
    LLIST elsewhere{};
    Node stranger{};
    // stranger is a properly linked node, just of the wrong list; using it as the insertion
    // position is what answers -2 below.
    LLPutTail(&elsewhere, &stranger.link);
    EXPECT_EQ(-1, LLPutTail(nullptr, &other.link));
    EXPECT_EQ(0, LLPutTail(&list, nullptr));
    EXPECT_EQ(-2, LLPutInList(&list, &stranger.link, &other.link));
    EXPECT_EQ(0, LLPutOrder(&list, &other.link));
    EXPECT_EQ(-3, LLPutOrder(&list, at(0)));
    // Without a current node the two relative insertions have no place to start from.
    LLSetCurNode(&list, nullptr);
    EXPECT_EQ(-1, LLPutAfter(&list, &other.link));
    EXPECT_EQ(-1, LLPutBefore(&list, &other.link));
    LLDelHead(&elsewhere);
}

TEST_F(ListTest, ChainInsertedAfterCurrentAndBeforeHead) {
    make(3);
    Node chain[2]{};
    chain[0].value = 10;
    chain[1].value = 11;
    chain[0].link.next = &chain[1].link; // a chain keeps its own links
    chain[1].link.prev = &chain[0].link;
    LLSetCurNode(&list, at(1));
    // The answer counts the inserted nodes. Current is value 2, so 10 and 11 land between 2 and 3.
    EXPECT_EQ(2, LLPutAfter(&list, &chain[0].link));
    EXPECT_EQ((std::vector<int>{1, 2, 10, 11, 3}), values());
    Node first{};
    first.value = 0;
    LLSetCurNode(&list, at(0));
    EXPECT_EQ(1, LLPutBefore(&list, &first.link));
    EXPECT_EQ((std::vector<int>{0, 1, 2, 10, 11, 3}), values());
    check_links();
    // The chain and first die with this test, so the fixture's list is drained; the null answer
    // for an empty list ends the loop.
    while (LLDelHead(&list)) {}
}

// Where the current node goes when it is removed, by position.
TEST_F(ListTest, RemovingTheCurrentNodeMovesCurrent) {
    // Index and resulting value, for nodes 1 2 3 4: removing index 1 (value 2) makes its successor
    // 3 current, removing the tail 4 falls back to 3, and removing the head 1 moves on to 2.
    struct Case {
        int remove;
        int expect_curr;
    } cases[] = {{1, 3}, {3, 3}, {0, 2}};
    for (const Case &c : cases) {
        // Forgetting the old links is enough here, since make() then overwrites the nodes
        // themselves.
        list = LLIST{};
        make(4);
        LLSetCurNode(&list, at(c.remove));
        LLINK *removed = LLDelSpec(&list, at(c.remove));
        EXPECT_EQ(at(c.remove), removed);
        EXPECT_EQ(nullptr, removed->list);
        EXPECT_EQ(nullptr, removed->next);
        EXPECT_EQ(nullptr, removed->prev);
        EXPECT_EQ(c.expect_curr, value(list.curr)) << "removing index " << c.remove;
        check_links();
    }
    list = LLIST{};
    make(1);
    LLDelHead(&list);
    EXPECT_EQ(nullptr, list.head);
    EXPECT_EQ(nullptr, list.tail);
    EXPECT_EQ(nullptr, list.curr);
    EXPECT_EQ(0u, list.nlinks);
}

TEST_F(ListTest, DelCurToNStopsAtTheTail) {
    make(4);
    LLSetCurNode(&list, at(2));
    // Three nodes are asked for from value 3 on, but just 3 and 4 are left. They come back still
    // chained to each other, and current falls back to 2.
    LLINK *run = LLDelCurToN(&list, 3);
    EXPECT_EQ(3, value(run));
    EXPECT_EQ(4, value(run->next));
    EXPECT_EQ(nullptr, run->next->next);
    EXPECT_EQ((std::vector<int>{1, 2}), values());
    EXPECT_EQ(2, value(list.curr));
    check_links();
    EXPECT_EQ(nullptr, LLDelCurToN(nullptr, 1));
}

TEST_F(ListTest, DelAfterAndBeforeNeedANeighbour) {
    make(3);
    LLSetCurNode(&list, at(2));
    EXPECT_EQ(nullptr, LLDelAfter(&list));
    EXPECT_EQ(2, value(LLDelBefore(&list)));
    EXPECT_EQ((std::vector<int>{1, 3}), values());
    // Node 2 was taken out two lines above, so the same range is now refused.
    EXPECT_EQ(nullptr, LLDelNode(&list, &nodes[1].link, &nodes[1].link)) << "a node no longer in the list";
}

TEST_F(ListTest, MoveCurrReturnsWhatWasNotMoved) {
    make(4);
    LLSetCurNode(&list, at(2));
    // From value 3 one step reaches the tail, so 4 of the 5 steps remain. Going back 4 from there
    // takes three steps to the head and leaves -1: the sign keeps the direction.
    EXPECT_EQ(4, LLMoveCurr(&list, 5));
    EXPECT_EQ(4, value(list.curr));
    EXPECT_EQ(-1, LLMoveCurr(&list, -4));
    EXPECT_EQ(1, value(list.curr));
    EXPECT_EQ(7, LLMoveCurr(nullptr, 7));
}

TEST_F(ListTest, CurrentNodeAccess) {
    make(2);
    Node other{};
    LLIST elsewhere{};
    LLPutTail(&elsewhere, &other.link);
    EXPECT_EQ(-1, LLSetCurNode(&list, &other.link));
    // No list is passed, so the node's own list pointer has to lead to it.
    EXPECT_EQ(0, LLMakeMeCurrent(at(1)));
    EXPECT_EQ(at(1), LLGetCurrent(&list));
    EXPECT_EQ(-1, LLMakeMeCurrent(nullptr));
    EXPECT_EQ(nullptr, LLGetHead(nullptr));
    LLDelHead(&elsewhere);
}

int16_t count_visit(LLINK *, TWPARAM arg) {
    ++*reinterpret_cast<int *>(arg);
    return 0;
}

// The value is recorded before the answer is given, so the node that stops the walk is in the
// record too.
int16_t stop_at_three(LLINK *node, TWPARAM arg) {
    reinterpret_cast<std::vector<int> *>(arg)->push_back(reinterpret_cast<Node *>(node)->value);
    return reinterpret_cast<Node *>(node)->value == 3 ? 7 : 0;
}

// This works only if the walk reads the next link before it calls the visitor, because the node is
// gone afterwards.
int16_t free_visit(LLINK *node, TWPARAM arg) {
    LLDelSpec(reinterpret_cast<LLIST *>(arg), node);
    LLFree(node);
    return 0;
}

TEST_F(ListTest, VisitorsWalkTheirRangeAndStopAtNonzero) {
    int calls = 0;
    EXPECT_EQ(-1, LLVisitAll(&list, count_visit, reinterpret_cast<TWPARAM>(&calls)));
    EXPECT_EQ(0, calls) << "an empty list is not visited";
    make(5);
    std::vector<int> seen;
    EXPECT_EQ(7, LLVisitAll(&list, stop_at_three, reinterpret_cast<TWPARAM>(&seen)));
    EXPECT_EQ((std::vector<int>{1, 2, 3}), seen);
    seen.clear();
    LLSetCurNode(&list, at(3));
    // Starting at value 4 the forward walk meets no 3 and answers 0; the backward walk below
    // reaches 3 and stops with 7.
    EXPECT_EQ(0, LLVisitCurToBot(&list, stop_at_three, reinterpret_cast<TWPARAM>(&seen)));
    EXPECT_EQ((std::vector<int>{4, 5}), seen);
    seen.clear();
    EXPECT_EQ(7, LLVisitCurToTop(&list, stop_at_three, reinterpret_cast<TWPARAM>(&seen)));
    EXPECT_EQ((std::vector<int>{4, 3}), seen);
    seen.clear();
    EXPECT_EQ(0, LLVisitCurNode(&list, stop_at_three, reinterpret_cast<TWPARAM>(&seen)));
    EXPECT_EQ((std::vector<int>{4}), seen);
    EXPECT_EQ(-1, LLVisitAll(&list, nullptr, 0));
}

TEST(ListVisit, VisitorMayFreeItsNode) {
    // The count is compared with its value at the start, so blocks held elsewhere do not matter.
    uint16_t before = llalocnt;
    LLIST *list = LLCreate();
    for (int i = 0; i < 4; i++) LLPutTail(list, static_cast<LLINK *>(LLAlloc(1, sizeof(Node))));
    EXPECT_EQ(0, LLVisitAll(list, free_visit, reinterpret_cast<TWPARAM>(list)));
    EXPECT_EQ(0u, list->nlinks);
    // The refusal leaves the list header allocated, which is why it is freed separately.
    EXPECT_EQ(-1, LLDeleteList(list)) << "nothing left to delete";
    LLFree(list);
    EXPECT_EQ(before, llalocnt);
}

TEST_F(ListTest, OrderOfTwoNodes) {
    make(3);
    EXPECT_EQ(0, LLinkComp(at(1), at(1)));
    EXPECT_EQ(-1, LLinkComp(at(0), at(2)));
    EXPECT_EQ(1, LLinkComp(at(2), at(0)));
    EXPECT_EQ(-2, LLinkComp(at(0), nullptr));
}

void insert_twice() {
    LLIST a{};
    LLIST b{};
    Node n{};
    LLPutTail(&a, &n.link);
    // n still carries its link to list a, which is what the insertion asserts against.
    LLPutTail(&b, &n.link);
}

void compare_strays() {
    LLIST a{};
    Node x{};
    Node y{};
    x.link.list = &a; // both claim a list they are not in
    y.link.list = &a;
    LLinkComp(&x.link, &y.link);
}

TEST(ListAssert, InsertingANodeTwiceStopsTheProgram) {
    // The call runs in a child process, so the exit does not end the test program. The expected
    // text includes the line number and is matched as a pattern against the child's error output.
    EXPECT_EXIT(insert_twice(), ::testing::ExitedWithCode(3),
                "Assertion failed: tmp->list==NULL, file llmgr, line 454\nAbnormal program termination");
}

TEST(ListAssert, OrderTestOfNodesMissingFromTheirListStopsTheProgram) {
    EXPECT_EXIT(compare_strays(), ::testing::ExitedWithCode(3), "Assertion failed: node!=NULL, file llmgr, line 245");
}

TEST(Memory, CountersFollowAllocationsAndTwEmptyBlanks) {
    uint16_t tw0 = twalocnt, ll0 = llalocnt;
    void *a = twAlloc(3, 4);
    char *s = twStrdup("abc");
    void *l = LLAlloc(1, 8);
    // twAlloc and twStrdup share one counter, while LLAlloc has its own.
    EXPECT_EQ(tw0 + 2, twalocnt);
    EXPECT_EQ(ll0 + 1, llalocnt);
    EXPECT_EQ(0, static_cast<char *>(a)[11]) << "blocks come zero-filled";
    EXPECT_STREQ("abc", s);
    twFree(a);
    twFree(s);
    LLFree(l);
    EXPECT_EQ(tw0, twalocnt);
    EXPECT_EQ(ll0, llalocnt);

    char buf[5] = {'x', 'x', 'x', 'x', 'x'};
    twEmpty(buf, 5);
    // The literal is four blanks and its terminator: twEmpty(buf, 5) must fill four cells and end
    // the string in the fifth.
    EXPECT_EQ(0, std::memcmp(buf, "    ", 5));
}

} // namespace
