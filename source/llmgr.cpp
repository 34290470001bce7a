// The list manager: intrusive doubly linked lists of LLINK nodes under an LLIST header, with
// insertion of chains, removal of runs, a current-node cursor and visitors.
#include "tw.h"

namespace {

constexpr const char *kModule = "llmgr";

// Lines the list checks report: fixed numbers, so that a report reads the same whatever is
// edited around the check.
enum CheckLine : int {
    LINE_COMPARE = 245,
    LINE_INSERT = 454,
};

// A null node counts as not in the list, and membership rests on the back pointer alone, so the
// test needs no walk.
bool in_list(const LLIST *list, const LLINK *node) { return node && node->list == list; }

// The shared walk of the visitors: reads `next` before the visit so that a visitor may
// remove or free the node it is given.
int16_t visit_forward(LLIST *list, LLINK *from, LLINK *to, LLVISITFN fn, TWPARAM arg) {
    // An empty list ends here too: its null head and tail arrive as from and to and give -1. The
    // node to must not lie before from, or the walk can run on to the tail.
    if (!list || !from || !to || !fn || !in_list(list, from) || !in_list(list, to)) return -1;
    // The end is fixed before the first visit, so the walk still stops in the right place when the
    // visitor removes the node to.
    LLINK *stop = to->next;
    for (LLINK *n = from; n && n != stop;) {
        LLINK *next = n->next;
        int16_t r = fn(n, arg);
        // The first nonzero answer ends the walk and goes back to the caller; a visitor that
        // answers -1 looks the same as refused arguments.
        if (r) return r;
        n = next;
    }
    return 0;
}

} // namespace

uint16_t llalocnt = 0;

LLIST *LLCreate(void) { return static_cast<LLIST *>(LLAlloc(1, sizeof(LLIST))); }

// Links a whole chain in behind pred, or at the head when pred is null, and returns the number of
// nodes added. The chain must end in null and have its inner prev links set already, because only
// its two ends are joined here.
int LLPutInList(LLIST *list, LLINK *pred, LLINK *node) {
    if (!list) return -1;
    if (pred && pred->list != list) return -2;
    if (!node) return 0;
    int count = 0;
    LLINK *last = node;
    for (LLINK *tmp = node; tmp; tmp = tmp->next) {
        // A node may belong to one list at a time; LLDelNode clears this pointer, so a removed run
        // can be inserted again.
        TWASSERT(tmp->list == nullptr, "tmp->list==NULL", kModule, LINE_INSERT);
        tmp->list = list;
        count++;
        last = tmp;
    }
    list->nlinks += count;
    if (!list->head) {
        node->prev = nullptr;
        last->next = nullptr;
        // The first nodes to enter an empty list also set the cursor; later insertions leave it
        // where it was.
        list->head = list->curr = node;
        list->tail = last;
    } else if (pred) {
        node->prev = pred;
        last->next = pred->next;
        // A null successor means pred was the tail, so the end of the chain takes over that role.
        if (last->next)
            last->next->prev = last;
        else
            list->tail = last;
        pred->next = node;
    } else {
        node->prev = nullptr;
        last->next = list->head;
        list->head->prev = last;
        list->head = node;
    }
    return count;
}

int LLPutHead(LLIST *list, LLINK *node) { return LLPutInList(list, nullptr, node); }

int LLPutTail(LLIST *list, LLINK *node) {
    if (!list) return -1;
    return LLPutInList(list, list->tail, node);
}

int LLPutAfter(LLIST *list, LLINK *node) {
    if (!list || !list->curr) return -1;
    return LLPutInList(list, list->curr, node);
}

int LLPutBefore(LLIST *list, LLINK *node) {
    if (!list || !list->curr) return -1;
    // With the cursor on the head, prev is null, which LLPutInList takes as insertion at the head.
    return LLPutInList(list, list->curr->prev, node);
}

int LLPutAfterSpec(LLIST *list, LLINK *pred, LLINK *node) { return LLPutInList(list, pred, node); }

int LLPutOrder(LLIST *list, LLINK *node) {
    if (list && node && !node->list) return 0;
    return -3;
}

// Cuts out the run first..last and returns it as a chain that keeps its inner links, with both
// outer ends null. The caller then owns the nodes; last must be first itself or come after it. For
// A B C D with the cursor on B, removing B..C leaves A D, nlinks 2 and the cursor on D.
LLINK *LLDelNode(LLIST *list, LLINK *first, LLINK *last) {
    if (!list || !first || !last || list->nlinks == 0) return nullptr;
    if (first->list != list || last->list != list) return nullptr;
    LLINK *stop = last->next;
    for (LLINK *n = first; n && n != stop; n = n->next) {
        list->nlinks--;
        n->list = nullptr;
    }
    // The loop has just cleared the back pointer of the removed nodes, so a null one here shows
    // that the cursor stood inside the run.
    bool curr_removed = list->curr && list->curr->list == nullptr;
    if (!first->prev && !last->next) {
        list->head = list->tail = list->curr = nullptr;
    } else if (!first->prev) {
        list->head = last->next;
        if (curr_removed) list->curr = list->head;
        list->head->prev = nullptr;
        last->next = nullptr;
    } else if (!last->next) {
        list->tail = first->prev;
        // Nothing follows the run, so the cursor falls back to the new tail instead of moving
        // forward.
        if (curr_removed) list->curr = list->tail;
        first->prev->next = nullptr;
        first->prev = nullptr;
    } else {
        if (curr_removed) list->curr = last->next;
        first->prev->next = last->next;
        last->next->prev = first->prev;
        last->next = nullptr;
        first->prev = nullptr;
    }
    return first;
}

LLINK *LLDelHead(LLIST *list) { return list ? LLDelNode(list, list->head, list->head) : nullptr; }
LLINK *LLDelTail(LLIST *list) { return list ? LLDelNode(list, list->tail, list->tail) : nullptr; }
LLINK *LLDelSpec(LLIST *list, LLINK *node) { return LLDelNode(list, node, node); }

LLINK *LLDelAfter(LLIST *list) {
    if (!list || !list->curr || !list->curr->next) return nullptr;
    return LLDelNode(list, list->curr->next, list->curr->next);
}

LLINK *LLDelBefore(LLIST *list) {
    if (!list || !list->curr || !list->curr->prev) return nullptr;
    return LLDelNode(list, list->curr->prev, list->curr->prev);
}

// The count includes the current node and stops at the tail: with the cursor on the second of
// three nodes, n = 5 removes two. An n below 2 removes just the current node.
LLINK *LLDelCurToN(LLIST *list, int n) {
    if (!list || !list->curr) return nullptr;
    LLINK *last = list->curr;
    for (int i = 1; i < n && last->next; i++) last = last->next;
    return LLDelNode(list, list->curr, last);
}

int LLDeleteList(LLIST *list) {
    if (!list || !list->head) return -1;
    // Each node is unlinked before it is freed, and LLDelHead answers null once the list is empty.
    // The header itself is not freed.
    for (LLINK *n = LLDelHead(list); n; n = LLDelHead(list)) LLFree(n);
    return 0;
}

LLINK *LLGetHead(LLIST *list) { return list ? list->head : nullptr; }
LLINK *LLGetTail(LLIST *list) { return list ? list->tail : nullptr; }
LLINK *LLGetCurrent(LLIST *list) { return list ? list->curr : nullptr; }
LLINK *LLGetCurNode(LLIST *list) { return list->curr; }

int LLSetCurNode(LLIST *list, LLINK *node) {
    // A null node is accepted and clears the cursor.
    if (!list || (node && node->list != list)) return -1;
    list->curr = node;
    return 0;
}

int LLMakeMeCurrent(LLINK *node) {
    if (!node || !node->list) return -1;
    node->list->curr = node;
    return 0;
}

// Moves the cursor by n nodes, forward when positive, and returns the steps it could not take. On
// the second of four nodes, n = 5 moves two and returns 3, while n = -3 moves one and returns -2.
int LLMoveCurr(LLIST *list, int n) {
    if (!list || !list->curr) return n;
    while (n > 0 && list->curr->next) {
        list->curr = list->curr->next;
        n--;
    }
    while (n < 0 && list->curr->prev) {
        list->curr = list->curr->prev;
        n++;
    }
    return n;
}

// Tells which node comes first by walking from the head until it meets either: -1 for a, 1 for b,
// and -2 when they share no list.
int LLinkComp(LLINK *a, LLINK *b) {
    if (a && a == b) return 0;
    if (!a || !b || !a->list || a->list != b->list) return -2;
    LLINK *node = a->list->head;
    while (node && node != a && node != b) node = node->next;
    TWASSERT(node != nullptr, "node!=NULL", kModule, LINE_COMPARE);
    return node == a ? -1 : 1;
}

int16_t LLVisitList(LLIST *list, LLINK *from, LLINK *to, LLVISITFN fn, TWPARAM arg) {
    return visit_forward(list, from, to, fn, arg);
}

int16_t LLVisitListUp(LLIST *list, LLINK *from, LLINK *to, LLVISITFN fn, TWPARAM arg) {
    if (!list || !from || !to || !fn || !in_list(list, from) || !in_list(list, to)) return -1;
    LLINK *stop = to->prev;
    // Here prev is read after the visit, so the visitor must leave its node linked, unlike in the
    // forward walk.
    for (LLINK *n = from; n && n != stop; n = n->prev) {
        int16_t r = fn(n, arg);
        if (r) return r;
    }
    return 0;
}

int16_t LLVisitAll(LLIST *list, LLVISITFN fn, TWPARAM arg) {
    if (!list || !fn) return -1;
    return visit_forward(list, list->head, list->tail, fn, arg);
}

int16_t LLVisitCurToBot(LLIST *list, LLVISITFN fn, TWPARAM arg) {
    if (!list || !fn) return -1;
    return visit_forward(list, list->curr, list->tail, fn, arg);
}

int16_t LLVisitTopToCur(LLIST *list, LLVISITFN fn, TWPARAM arg) {
    if (!list || !fn) return -1;
    return visit_forward(list, list->head, list->curr, fn, arg);
}

int16_t LLVisitCurNode(LLIST *list, LLVISITFN fn, TWPARAM arg) {
    if (!list || !fn) return -1;
    return visit_forward(list, list->curr, list->curr, fn, arg);
}

int16_t LLVisitCurToTop(LLIST *list, LLVISITFN fn, TWPARAM arg) {
    if (!list || !fn) return -1;
    return LLVisitListUp(list, list->curr, list->head, fn, arg);
}
