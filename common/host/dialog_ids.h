/* The dialogs' resource and control numbers, shared by both plugins' resource scripts
   and their code. Plain #defines: the resource compiler reads this file too. */
#pragma once

/* The options dialog of both plugins. */
#define OX_DLG_OPTIONS 102
#define OX_ID_SAVE_APPLY 102
#define OX_ID_CANCEL 2
#define OX_ID_ABOUT 101
#define OX_ID_CONFIG_PATH 1004
#define OX_ID_DECIMAL 1008
#define OX_ID_HINT 1011
/* FieldPrefix 0 to 5 */
#define OX_ID_PREFIX_0 1015
#define OX_ID_PREFIX_1 1016
#define OX_ID_PREFIX_2 1017
#define OX_ID_PREFIX_3 1018
#define OX_ID_PREFIX_4 1019
#define OX_ID_PREFIX_5 1020
#define OX_PREFIX_COUNT 6
/* The variable gap check box sits apart in each plugin's layout. */
#define OX_ID_TAPE_VARIABLE_GAP 1010
#define OX_ID_DISK_VARIABLE_GAP 1012
/* Disk plugin only: the directory structure view. */
#define OX_ID_VIEW_SIMPLE 1001
#define OX_ID_VIEW_TREE 1002
#define OX_ID_ENTER_DIR0 1013

/* The disk plugin's new image dialog. */
#define OX_DLG_NEW_IMAGE 104
#define OX_ID_FORMAT_LIST 1003
#define OX_ID_BOOT_LIST 1004
#define OX_ID_CREATE 1005
#define OX_ID_CREATE_EMPTY 1006
