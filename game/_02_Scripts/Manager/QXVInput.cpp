/*
 * Wraps an embedded input asset so that callers reach its 21 actions through typed accessors
 * instead of by name. The constructor parses the JSON, finds its single action map and caches a
 * pointer to each action; the accessors hand these out, while the forwarders pass whole-asset
 * queries on. One table ties an action's name, cached field and listener method together, and
 * construction, disposal and listener registration all loop over it. Listeners are kept in a list
 * on the wrapper and subscribed to three events of each action. After Dispose, accessors and
 * forwarders throw instead of touching a released asset.
 */
#include "_02_Scripts/Manager/QXVInput.h"

#include <algorithm>

namespace {

// The action asset. Bindings are stored in runs, not grouped by action.
constexpr std::string_view kAssetText = R"json(
{
    "name": "QXVInput",
    "maps": [
        {
            "name": "QXVPaly",
            "id": "8f28e020-24fb-4318-b826-8bf467cba603",
            "actions": [
                {
                    "name": "WSAD",
                    "type": "Value",
                    "id": "a86d7407-443a-473a-b1a2-a7a33e0e4847",
                    "expectedControlType": "Vector2",
                    "processors": "",
                    "interactions": "",
                    "initialStateCheck": true
                },
                {
                    "name": "E",
                    "type": "Button",
                    "id": "01ac67c9-db0c-4387-a25c-6ba811ca39f1",
                    "expectedControlType": "",
                    "processors": "",
                    "interactions": "",
                    "initialStateCheck": false
                },
                {
                    "name": "R",
                    "type": "Button",
                    "id": "2603327d-a9b9-4c2c-a048-9e54c3a6d3f4",
                    "expectedControlType": "",
                    "processors": "",
                    "interactions": "",
                    "initialStateCheck": false
                },
                {
                    "name": "J",
                    "type": "Button",
                    "id": "1ac899a8-059e-4d48-91a7-03cd0bab6a72",
                    "expectedControlType": "",
                    "processors": "",
                    "interactions": "",
                    "initialStateCheck": false
                },
                {
                    "name": "K",
                    "type": "Button",
                    "id": "3f35078b-ba42-4622-8a97-0da6ebf22e3d",
                    "expectedControlType": "",
                    "processors": "",
                    "interactions": "",
                    "initialStateCheck": false
                },
                {
                    "name": "L",
                    "type": "Button",
                    "id": "18ee51ff-8adc-467c-9315-beccd8e8cde4",
                    "expectedControlType": "",
                    "processors": "",
                    "interactions": "",
                    "initialStateCheck": false
                },
                {
                    "name": "ESC",
                    "type": "Button",
                    "id": "a2ef2396-9512-47af-ad7e-df2ef8ef242f",
                    "expectedControlType": "",
                    "processors": "",
                    "interactions": "",
                    "initialStateCheck": true
                },
                {
                    "name": "Tab",
                    "type": "Button",
                    "id": "11d2e666-0c7c-41eb-9c55-f25da2e853de",
                    "expectedControlType": "",
                    "processors": "",
                    "interactions": "",
                    "initialStateCheck": false
                },
                {
                    "name": "V",
                    "type": "Button",
                    "id": "4c98ca4b-4fdb-4e35-9507-dcb18871d83e",
                    "expectedControlType": "",
                    "processors": "",
                    "interactions": "",
                    "initialStateCheck": false
                },
                {
                    "name": "F",
                    "type": "Button",
                    "id": "4887f7de-2880-4635-bac6-77b622f67b78",
                    "expectedControlType": "",
                    "processors": "",
                    "interactions": "",
                    "initialStateCheck": false
                },
                {
                    "name": "Q",
                    "type": "Button",
                    "id": "683ae4af-3097-4b46-99b1-9c75d37bba3b",
                    "expectedControlType": "",
                    "processors": "",
                    "interactions": "",
                    "initialStateCheck": false
                },
                {
                    "name": "技能1",
                    "type": "Button",
                    "id": "6f30b56d-55b5-462b-8e18-fa8f2775d243",
                    "expectedControlType": "",
                    "processors": "",
                    "interactions": "",
                    "initialStateCheck": false
                },
                {
                    "name": "技能2",
                    "type": "Button",
                    "id": "0b1ba972-bdc1-4cd4-bc4f-56ed83f41aa1",
                    "expectedControlType": "",
                    "processors": "",
                    "interactions": "",
                    "initialStateCheck": false
                },
                {
                    "name": "技能3",
                    "type": "Button",
                    "id": "47c0c9ea-3d60-4900-b6c1-228e5216d4be",
                    "expectedControlType": "",
                    "processors": "",
                    "interactions": "",
                    "initialStateCheck": false
                },
                {
                    "name": "技能4",
                    "type": "Button",
                    "id": "4aa88bf5-1cee-4c97-b3c0-2f7be1afae00",
                    "expectedControlType": "",
                    "processors": "",
                    "interactions": "",
                    "initialStateCheck": false
                },
                {
                    "name": "AnyKeyDown",
                    "type": "Button",
                    "id": "b1e49c31-f797-4e5e-844d-d95fb043dbff",
                    "expectedControlType": "Button",
                    "processors": "",
                    "interactions": "",
                    "initialStateCheck": false
                },
                {
                    "name": "AnyKeyDown键盘",
                    "type": "Button",
                    "id": "489ed4df-0963-4f82-ab03-7ee966842b28",
                    "expectedControlType": "Button",
                    "processors": "",
                    "interactions": "",
                    "initialStateCheck": false
                },
                {
                    "name": "AnyKeyDown手柄",
                    "type": "Button",
                    "id": "bb5214db-328b-4905-a3c8-6ce8be28b00f",
                    "expectedControlType": "Button",
                    "processors": "",
                    "interactions": "",
                    "initialStateCheck": false
                },
                {
                    "name": "Mouse0",
                    "type": "Value",
                    "id": "5a55aeb5-5294-4fa4-b618-0de5de53afdd",
                    "expectedControlType": "Vector2",
                    "processors": "",
                    "interactions": "",
                    "initialStateCheck": true
                },
                {
                    "name": "Mouse0Down",
                    "type": "Button",
                    "id": "729016f1-e475-4b9f-9303-3f13fb634cc9",
                    "expectedControlType": "",
                    "processors": "",
                    "interactions": "",
                    "initialStateCheck": true
                },
                {
                    "name": "Mouse0DTU",
                    "type": "Value",
                    "id": "abc4bd2e-c6b2-41e7-b94e-0ff0421b200d",
                    "expectedControlType": "Axis",
                    "processors": "",
                    "interactions": "",
                    "initialStateCheck": true
                }
            ],
            "bindings": [
                {
                    "name": "WSAD",
                    "id": "70958643-bbb3-4fe5-bb5e-8f754159f665",
                    "path": "2DVector",
                    "interactions": "",
                    "processors": "",
                    "groups": "",
                    "action": "WSAD",
                    "isComposite": true,
                    "isPartOfComposite": false
                },
                {
                    "name": "up",
                    "id": "6f34a566-3c16-4f0c-8cd9-d097e61473b8",
                    "path": "<Keyboard>/w",
                    "interactions": "",
                    "processors": "",
                    "groups": "",
                    "action": "WSAD",
                    "isComposite": false,
                    "isPartOfComposite": true
                },
                {
                    "name": "up",
                    "id": "4fe783d2-e789-44cf-ae11-cf2ee12783ed",
                    "path": "<Keyboard>/upArrow",
                    "interactions": "",
                    "processors": "",
                    "groups": "",
                    "action": "WSAD",
                    "isComposite": false,
                    "isPartOfComposite": true
                },
                {
                    "name": "down",
                    "id": "a26fc6c0-839e-4ea3-b6b5-05ac7daf7026",
                    "path": "<Keyboard>/s",
                    "interactions": "",
                    "processors": "",
                    "groups": "",
                    "action": "WSAD",
                    "isComposite": false,
                    "isPartOfComposite": true
                },
                {
                    "name": "down",
                    "id": "bad81644-62cd-47b1-9a31-f311c99881cc",
                    "path": "<Keyboard>/downArrow",
                    "interactions": "",
                    "processors": "",
                    "groups": "",
                    "action": "WSAD",
                    "isComposite": false,
                    "isPartOfComposite": true
                },
                {
                    "name": "left",
                    "id": "e762d57b-bbf1-4c6b-9faa-61d430091f6c",
                    "path": "<Keyboard>/a",
                    "interactions": "",
                    "processors": "",
                    "groups": "",
                    "action": "WSAD",
                    "isComposite": false,
                    "isPartOfComposite": true
                },
                {
                    "name": "left",
                    "id": "51ddcff7-3637-4ef4-bcfc-bcbf32636611",
                    "path": "<Keyboard>/leftArrow",
                    "interactions": "",
                    "processors": "",
                    "groups": "",
                    "action": "WSAD",
                    "isComposite": false,
                    "isPartOfComposite": true
                },
                {
                    "name": "right",
                    "id": "be5246e7-6ffc-49d8-880e-1f33c65552e9",
                    "path": "<Keyboard>/d",
                    "interactions": "",
                    "processors": "",
                    "groups": "",
                    "action": "WSAD",
                    "isComposite": false,
                    "isPartOfComposite": true
                },
                {
                    "name": "right",
                    "id": "bef64c91-98f7-4e72-b49a-995105b86fb8",
                    "path": "<Keyboard>/rightArrow",
                    "interactions": "",
                    "processors": "",
                    "groups": "",
                    "action": "WSAD",
                    "isComposite": false,
                    "isPartOfComposite": true
                },
                {
                    "name": "",
                    "id": "0c7921c7-bf77-4c88-9632-8633664d38d8",
                    "path": "<Gamepad>/rightTrigger",
                    "interactions": "",
                    "processors": "",
                    "groups": "",
                    "action": "E",
                    "isComposite": false,
                    "isPartOfComposite": false
                },
                {
                    "name": "",
                    "id": "559cbd1f-46a9-4371-9c65-3a5b14849e1f",
                    "path": "<Keyboard>/e",
                    "interactions": "",
                    "processors": "",
                    "groups": "",
                    "action": "E",
                    "isComposite": false,
                    "isPartOfComposite": false
                },
                {
                    "name": "",
                    "id": "b3253606-84ba-4d1f-b0d7-9e56de7a15dc",
                    "path": "",
                    "interactions": "",
                    "processors": "",
                    "groups": "",
                    "action": "E",
                    "isComposite": false,
                    "isPartOfComposite": false
                },
                {
                    "name": "",
                    "id": "ee71fea6-c64d-40f0-8c41-0c2b121deed2",
                    "path": "<Gamepad>/buttonWest",
                    "interactions": "",
                    "processors": "",
                    "groups": "",
                    "action": "J",
                    "isComposite": false,
                    "isPartOfComposite": false
                },
                {
                    "name": "",
                    "id": "3263e92a-7a56-4457-a4d0-56e0d3942a59",
                    "path": "<Gamepad>/buttonNorth",
                    "interactions": "",
                    "processors": "",
                    "groups": "",
                    "action": "K",
                    "isComposite": false,
                    "isPartOfComposite": false
                },
                {
                    "name": "",
                    "id": "57a19a14-233b-4979-894f-10a202e75980",
                    "path": "<Keyboard>/k",
                    "interactions": "",
                    "processors": "",
                    "groups": "",
                    "action": "K",
                    "isComposite": false,
                    "isPartOfComposite": false
                },
                {
                    "name": "",
                    "id": "808f1459-78d5-4e78-bb52-be9b039f9728",
                    "path": "<Gamepad>/buttonEast",
                    "interactions": "",
                    "processors": "",
                    "groups": "",
                    "action": "L",
                    "isComposite": false,
                    "isPartOfComposite": false
                },
                {
                    "name": "",
                    "id": "a93e9731-dd56-4ffb-be9c-35f11024a30a",
                    "path": "<Keyboard>/l",
                    "interactions": "",
                    "processors": "",
                    "groups": "",
                    "action": "L",
                    "isComposite": false,
                    "isPartOfComposite": false
                },
                {
                    "name": "",
                    "id": "6c0a18bd-84c1-40be-96ec-19074528c767",
                    "path": "",
                    "interactions": "",
                    "processors": "",
                    "groups": "",
                    "action": "L",
                    "isComposite": false,
                    "isPartOfComposite": false
                },
                {
                    "name": "",
                    "id": "615848c6-6854-4f97-a3d1-5d32d4feab30",
                    "path": "<Keyboard>/f",
                    "interactions": "",
                    "processors": "",
                    "groups": "",
                    "action": "F",
                    "isComposite": false,
                    "isPartOfComposite": false
                },
                {
                    "name": "",
                    "id": "33e19c31-54c7-442d-abb2-91d2cf7c96ac",
                    "path": "",
                    "interactions": "",
                    "processors": "",
                    "groups": "",
                    "action": "F",
                    "isComposite": false,
                    "isPartOfComposite": false
                },
                {
                    "name": "",
                    "id": "fd69f4fe-1a76-47e2-817c-1bbfe705423c",
                    "path": "<Keyboard>/q",
                    "interactions": "",
                    "processors": "",
                    "groups": "",
                    "action": "Q",
                    "isComposite": false,
                    "isPartOfComposite": false
                },
                {
                    "name": "",
                    "id": "852a30b7-1da3-4f95-ad6a-3cd18e2d8468",
                    "path": "",
                    "interactions": "",
                    "processors": "",
                    "groups": "",
                    "action": "Q",
                    "isComposite": false,
                    "isPartOfComposite": false
                },
                {
                    "name": "",
                    "id": "8705afb3-09d3-4c8f-8a99-15151f69ba0d",
                    "path": "<Gamepad>/leftStick",
                    "interactions": "",
                    "processors": "",
                    "groups": "",
                    "action": "WSAD",
                    "isComposite": false,
                    "isPartOfComposite": false
                },
                {
                    "name": "",
                    "id": "b0352f18-7094-4d11-857b-9ca6ee87b944",
                    "path": "<AndroidJoystick>/stick",
                    "interactions": "",
                    "processors": "",
                    "groups": "",
                    "action": "WSAD",
                    "isComposite": false,
                    "isPartOfComposite": false
                },
                {
                    "name": "",
                    "id": "69a303af-a99e-45bd-a58d-dd905ba7ed50",
                    "path": "<Keyboard>/j",
                    "interactions": "",
                    "processors": "",
                    "groups": "",
                    "action": "J",
                    "isComposite": false,
                    "isPartOfComposite": false
                },
                {
                    "name": "",
                    "id": "f434a3ec-eabe-4883-875e-15872ec3b4ee",
                    "path": "",
                    "interactions": "",
                    "processors": "",
                    "groups": "",
                    "action": "J",
                    "isComposite": false,
                    "isPartOfComposite": false
                },
                {
                    "name": "",
                    "id": "b19cccb7-a9a2-4b88-bd3a-de6bc4fdfe82",
                    "path": "<Keyboard>/1",
                    "interactions": "",
                    "processors": "",
                    "groups": "",
                    "action": "技能1",
                    "isComposite": false,
                    "isPartOfComposite": false
                },
                {
                    "name": "One Modifier",
                    "id": "bc8fac91-bb13-4d35-b5dc-4b2c3496e05f",
                    "path": "OneModifier",
                    "interactions": "",
                    "processors": "",
                    "groups": "",
                    "action": "技能1",
                    "isComposite": true,
                    "isPartOfComposite": false
                },
                {
                    "name": "modifier",
                    "id": "29ee64bf-8546-4efd-8709-fbfc017f16ab",
                    "path": "<Gamepad>/rightTrigger",
                    "interactions": "",
                    "processors": "",
                    "groups": "",
                    "action": "技能1",
                    "isComposite": false,
                    "isPartOfComposite": true
                },
                {
                    "name": "Binding",
                    "id": "9a05ab93-f0e4-4743-a706-9273296d47d0",
                    "path": "<Gamepad>/buttonWest",
                    "interactions": "",
                    "processors": "",
                    "groups": "",
                    "action": "技能1",
                    "isComposite": false,
                    "isPartOfComposite": true
                },
                {
                    "name": "",
                    "id": "c464310f-96e7-4d52-aee6-0d0e9e053dd5",
                    "path": "<Keyboard>/2",
                    "interactions": "",
                    "processors": "",
                    "groups": "",
                    "action": "技能2",
                    "isComposite": false,
                    "isPartOfComposite": false
                },
                {
                    "name": "One Modifier",
                    "id": "0f3dab29-31cc-46e6-aa01-c89728229a4f",
                    "path": "OneModifier",
                    "interactions": "",
                    "processors": "",
                    "groups": "",
                    "action": "技能2",
                    "isComposite": true,
                    "isPartOfComposite": false
                },
                {
                    "name": "modifier",
                    "id": "6f3cc67d-5934-4bd6-9329-e54311f36d9b",
                    "path": "<Gamepad>/rightTrigger",
                    "interactions": "",
                    "processors": "",
                    "groups": "",
                    "action": "技能2",
                    "isComposite": false,
                    "isPartOfComposite": true
                },
                {
                    "name": "Binding",
                    "id": "b56606e6-973f-4ad7-a145-392eb129aacf",
                    "path": "<Gamepad>/buttonNorth",
                    "interactions": "",
                    "processors": "",
                    "groups": "",
                    "action": "技能2",
                    "isComposite": false,
                    "isPartOfComposite": true
                },
                {
                    "name": "",
                    "id": "f4412141-4b94-43ec-a7b4-5bf8ee5a49fb",
                    "path": "<Keyboard>/3",
                    "interactions": "",
                    "processors": "",
                    "groups": "",
                    "action": "技能3",
                    "isComposite": false,
                    "isPartOfComposite": false
                },
                {
                    "name": "One Modifier",
                    "id": "2152ebf7-8ba7-46af-93ac-8deccdf09363",
                    "path": "OneModifier",
                    "interactions": "",
                    "processors": "",
                    "groups": "",
                    "action": "技能3",
                    "isComposite": true,
                    "isPartOfComposite": false
                },
                {
                    "name": "modifier",
                    "id": "6a9f735a-b180-4c6a-adb8-bd70d2e2b8d9",
                    "path": "<Gamepad>/rightTrigger",
                    "interactions": "",
                    "processors": "",
                    "groups": "",
                    "action": "技能3",
                    "isComposite": false,
                    "isPartOfComposite": true
                },
                {
                    "name": "Binding",
                    "id": "ac1c7059-0148-4fe1-b615-0c244f6caf93",
                    "path": "<Gamepad>/buttonSouth",
                    "interactions": "",
                    "processors": "",
                    "groups": "",
                    "action": "技能3",
                    "isComposite": false,
                    "isPartOfComposite": true
                },
                {
                    "name": "",
                    "id": "7ef3b92a-2f74-4afc-80fe-5a3dbafa53f9",
                    "path": "<Keyboard>/4",
                    "interactions": "",
                    "processors": "",
                    "groups": "",
                    "action": "技能4",
                    "isComposite": false,
                    "isPartOfComposite": false
                },
                {
                    "name": "One Modifier",
                    "id": "d74b21d2-8a9d-40dc-abc2-6961e5244b93",
                    "path": "OneModifier",
                    "interactions": "",
                    "processors": "",
                    "groups": "",
                    "action": "技能4",
                    "isComposite": true,
                    "isPartOfComposite": false
                },
                {
                    "name": "Modifier",
                    "id": "3dcec1bf-bf3f-4a30-9d51-a9d2f837c31f",
                    "path": "<Gamepad>/rightTrigger",
                    "interactions": "",
                    "processors": "",
                    "groups": "",
                    "action": "技能4",
                    "isComposite": false,
                    "isPartOfComposite": true
                },
                {
                    "name": "Binding",
                    "id": "7bc05a4c-dd78-4bf5-98cb-989e562ea060",
                    "path": "<Gamepad>/buttonEast",
                    "interactions": "",
                    "processors": "",
                    "groups": "",
                    "action": "技能4",
                    "isComposite": false,
                    "isPartOfComposite": true
                },
                {
                    "name": "",
                    "id": "80a9d44e-bfeb-4c85-b523-15861f1985df",
                    "path": "<Keyboard>/anyKey",
                    "interactions": "",
                    "processors": "",
                    "groups": "",
                    "action": "AnyKeyDown",
                    "isComposite": false,
                    "isPartOfComposite": false
                },
                {
                    "name": "",
                    "id": "d18f48f4-09af-4ceb-b7f1-a4ab5975f6ac",
                    "path": "<Mouse>/leftButton",
                    "interactions": "",
                    "processors": "",
                    "groups": "",
                    "action": "AnyKeyDown",
                    "isComposite": false,
                    "isPartOfComposite": false
                },
                {
                    "name": "",
                    "id": "e38f00a8-b4ca-46a8-95d3-37224442a1b9",
                    "path": "<Gamepad>/buttonSouth",
                    "interactions": "",
                    "processors": "",
                    "groups": "",
                    "action": "AnyKeyDown",
                    "isComposite": false,
                    "isPartOfComposite": false
                },
                {
                    "name": "",
                    "id": "12b09c03-c182-4a5c-924f-405d9cb15cf2",
                    "path": "<Gamepad>/buttonEast",
                    "interactions": "",
                    "processors": "",
                    "groups": "",
                    "action": "AnyKeyDown",
                    "isComposite": false,
                    "isPartOfComposite": false
                },
                {
                    "name": "",
                    "id": "813fae92-c680-4ae3-980e-60411cc6c73d",
                    "path": "<Touchscreen>/touch*/Press",
                    "interactions": "",
                    "processors": "",
                    "groups": "",
                    "action": "AnyKeyDown",
                    "isComposite": false,
                    "isPartOfComposite": false
                },
                {
                    "name": "",
                    "id": "546ba829-a75d-44fd-8626-ca1af356a4d8",
                    "path": "<Keyboard>/anyKey",
                    "interactions": "",
                    "processors": "",
                    "groups": "",
                    "action": "AnyKeyDown键盘",
                    "isComposite": false,
                    "isPartOfComposite": false
                },
                {
                    "name": "",
                    "id": "7c2b559c-4a71-479a-b185-e3691a01634b",
                    "path": "<Gamepad>/leftStick/up",
                    "interactions": "",
                    "processors": "",
                    "groups": "",
                    "action": "AnyKeyDown手柄",
                    "isComposite": false,
                    "isPartOfComposite": false
                },
                {
                    "name": "",
                    "id": "5794186e-23b5-4745-86f6-33c3426ab816",
                    "path": "<Gamepad>/leftStick/down",
                    "interactions": "",
                    "processors": "",
                    "groups": "",
                    "action": "AnyKeyDown手柄",
                    "isComposite": false,
                    "isPartOfComposite": false
                },
                {
                    "name": "",
                    "id": "dbc271db-2a5d-40fd-b571-55237660c0a0",
                    "path": "<Gamepad>/leftStick/left",
                    "interactions": "",
                    "processors": "",
                    "groups": "",
                    "action": "AnyKeyDown手柄",
                    "isComposite": false,
                    "isPartOfComposite": false
                },
                {
                    "name": "",
                    "id": "6b959212-9fb9-424e-b013-f719dbe895e4",
                    "path": "<Gamepad>/leftStick/right",
                    "interactions": "",
                    "processors": "",
                    "groups": "",
                    "action": "AnyKeyDown手柄",
                    "isComposite": false,
                    "isPartOfComposite": false
                },
                {
                    "name": "",
                    "id": "aa9d59a8-f094-4085-9e42-fd7a05a6beef",
                    "path": "<Gamepad>/dpad/up",
                    "interactions": "",
                    "processors": "",
                    "groups": "",
                    "action": "AnyKeyDown手柄",
                    "isComposite": false,
                    "isPartOfComposite": false
                },
                {
                    "name": "",
                    "id": "dca04a43-2dd0-4c75-a9f0-455bddba422e",
                    "path": "<Gamepad>/dpad/down",
                    "interactions": "",
                    "processors": "",
                    "groups": "",
                    "action": "AnyKeyDown手柄",
                    "isComposite": false,
                    "isPartOfComposite": false
                },
                {
                    "name": "",
                    "id": "4d9688d9-0dc1-4fb0-b926-40efe7ee674b",
                    "path": "<Gamepad>/dpad/left",
                    "interactions": "",
                    "processors": "",
                    "groups": "",
                    "action": "AnyKeyDown手柄",
                    "isComposite": false,
                    "isPartOfComposite": false
                },
                {
                    "name": "",
                    "id": "493d4d3b-8ce4-4e1c-8668-b7c39c7caaf3",
                    "path": "<Gamepad>/dpad/right",
                    "interactions": "",
                    "processors": "",
                    "groups": "",
                    "action": "AnyKeyDown手柄",
                    "isComposite": false,
                    "isPartOfComposite": false
                },
                {
                    "name": "",
                    "id": "717d41ce-7340-4665-ae2c-d5d4887f13f9",
                    "path": "<Gamepad>/select",
                    "interactions": "",
                    "processors": "",
                    "groups": "",
                    "action": "AnyKeyDown手柄",
                    "isComposite": false,
                    "isPartOfComposite": false
                },
                {
                    "name": "",
                    "id": "f2cb2043-bbfc-4d33-acd2-e419f2d32112",
                    "path": "<Gamepad>/start",
                    "interactions": "",
                    "processors": "",
                    "groups": "",
                    "action": "AnyKeyDown手柄",
                    "isComposite": false,
                    "isPartOfComposite": false
                },
                {
                    "name": "",
                    "id": "8c176ba6-be47-45e2-9a6a-276b855123aa",
                    "path": "<Gamepad>/leftTrigger",
                    "interactions": "",
                    "processors": "",
                    "groups": "",
                    "action": "AnyKeyDown手柄",
                    "isComposite": false,
                    "isPartOfComposite": false
                },
                {
                    "name": "",
                    "id": "4b36ed21-7b6b-4ebf-8aab-0c6d080f4567",
                    "path": "<Gamepad>/leftShoulder",
                    "interactions": "",
                    "processors": "",
                    "groups": "",
                    "action": "AnyKeyDown手柄",
                    "isComposite": false,
                    "isPartOfComposite": false
                },
                {
                    "name": "",
                    "id": "c6822574-2a8e-4be6-a089-340b77fd48a3",
                    "path": "<Gamepad>/rightTrigger",
                    "interactions": "",
                    "processors": "",
                    "groups": "",
                    "action": "AnyKeyDown手柄",
                    "isComposite": false,
                    "isPartOfComposite": false
                },
                {
                    "name": "",
                    "id": "0e8a613d-5cbf-48cd-ab69-f9a86aa56b9c",
                    "path": "<Gamepad>/rightShoulder",
                    "interactions": "",
                    "processors": "",
                    "groups": "",
                    "action": "AnyKeyDown手柄",
                    "isComposite": false,
                    "isPartOfComposite": false
                },
                {
                    "name": "",
                    "id": "e5386b46-57fd-4a46-aea7-1af53d6df5a1",
                    "path": "<Gamepad>/buttonNorth",
                    "interactions": "",
                    "processors": "",
                    "groups": "",
                    "action": "AnyKeyDown手柄",
                    "isComposite": false,
                    "isPartOfComposite": false
                },
                {
                    "name": "",
                    "id": "f003800a-96c2-433a-ac04-4e17a8d3af47",
                    "path": "<Gamepad>/buttonEast",
                    "interactions": "",
                    "processors": "",
                    "groups": "",
                    "action": "AnyKeyDown手柄",
                    "isComposite": false,
                    "isPartOfComposite": false
                },
                {
                    "name": "",
                    "id": "1bf88946-5fec-404f-ab3b-b6a0d185fcfa",
                    "path": "<Gamepad>/buttonSouth",
                    "interactions": "",
                    "processors": "",
                    "groups": "",
                    "action": "AnyKeyDown手柄",
                    "isComposite": false,
                    "isPartOfComposite": false
                },
                {
                    "name": "",
                    "id": "460fac16-adf1-41ad-a85c-d7fe4c35a740",
                    "path": "<Gamepad>/buttonWest",
                    "interactions": "",
                    "processors": "",
                    "groups": "",
                    "action": "AnyKeyDown手柄",
                    "isComposite": false,
                    "isPartOfComposite": false
                },
                {
                    "name": "",
                    "id": "8d0fe5c8-d2ee-467f-80b2-4cb8843d7010",
                    "path": "<Gamepad>/rightStick/left",
                    "interactions": "",
                    "processors": "",
                    "groups": "",
                    "action": "AnyKeyDown手柄",
                    "isComposite": false,
                    "isPartOfComposite": false
                },
                {
                    "name": "",
                    "id": "bc3c8025-7244-41dd-a5f8-2c776f6ee025",
                    "path": "<Gamepad>/rightStick/right",
                    "interactions": "",
                    "processors": "",
                    "groups": "",
                    "action": "AnyKeyDown手柄",
                    "isComposite": false,
                    "isPartOfComposite": false
                },
                {
                    "name": "",
                    "id": "1c8f4bc7-1304-453a-ab47-53443c988fe7",
                    "path": "<Gamepad>/rightStick/up",
                    "interactions": "",
                    "processors": "",
                    "groups": "",
                    "action": "AnyKeyDown手柄",
                    "isComposite": false,
                    "isPartOfComposite": false
                },
                {
                    "name": "",
                    "id": "a695a54e-ca5f-4478-8c18-652c15e36e88",
                    "path": "<Gamepad>/rightStick/down",
                    "interactions": "",
                    "processors": "",
                    "groups": "",
                    "action": "AnyKeyDown手柄",
                    "isComposite": false,
                    "isPartOfComposite": false
                },
                {
                    "name": "",
                    "id": "cff88f41-e25e-460c-8c46-cfabe3232835",
                    "path": "<Gamepad>/leftShoulder",
                    "interactions": "",
                    "processors": "",
                    "groups": "",
                    "action": "R",
                    "isComposite": false,
                    "isPartOfComposite": false
                },
                {
                    "name": "",
                    "id": "5d8c745a-aa42-4300-a356-34f1ae117f7c",
                    "path": "<Keyboard>/r",
                    "interactions": "",
                    "processors": "",
                    "groups": "",
                    "action": "R",
                    "isComposite": false,
                    "isPartOfComposite": false
                },
                {
                    "name": "",
                    "id": "9e89547e-bfdd-4927-b4e9-07c0b431da14",
                    "path": "",
                    "interactions": "",
                    "processors": "",
                    "groups": "",
                    "action": "R",
                    "isComposite": false,
                    "isPartOfComposite": false
                },
                {
                    "name": "",
                    "id": "68e4f083-bb98-4705-8752-1e9841884662",
                    "path": "<Keyboard>/tab",
                    "interactions": "",
                    "processors": "",
                    "groups": "",
                    "action": "Tab",
                    "isComposite": false,
                    "isPartOfComposite": false
                },
                {
                    "name": "",
                    "id": "74ec1e75-ce38-4850-996a-78c7f0955195",
                    "path": "<Gamepad>/dpad/left",
                    "interactions": "",
                    "processors": "",
                    "groups": "",
                    "action": "Tab",
                    "isComposite": false,
                    "isPartOfComposite": false
                },
                {
                    "name": "",
                    "id": "ca0ff8db-927f-4280-a3ff-e0fbaaa1e04c",
                    "path": "<Keyboard>/escape",
                    "interactions": "",
                    "processors": "",
                    "groups": "",
                    "action": "ESC",
                    "isComposite": false,
                    "isPartOfComposite": false
                },
                {
                    "name": "",
                    "id": "eb417bd4-f0b1-4942-9100-b439217b40ca",
                    "path": "<Gamepad>/start",
                    "interactions": "",
                    "processors": "",
                    "groups": "",
                    "action": "ESC",
                    "isComposite": false,
                    "isPartOfComposite": false
                },
                {
                    "name": "",
                    "id": "13876dac-2091-4a34-abae-1aa53ea9acf3",
                    "path": "<Keyboard>/v",
                    "interactions": "",
                    "processors": "",
                    "groups": "",
                    "action": "V",
                    "isComposite": false,
                    "isPartOfComposite": false
                },
                {
                    "name": "",
                    "id": "7432411d-c42c-4a08-a931-91f22215599c",
                    "path": "<Mouse>/position",
                    "interactions": "",
                    "processors": "",
                    "groups": "",
                    "action": "Mouse0",
                    "isComposite": false,
                    "isPartOfComposite": false
                },
                {
                    "name": "",
                    "id": "e1493db9-4b7d-4d88-b359-42d40551aff5",
                    "path": "<VirtualMouse>/position",
                    "interactions": "",
                    "processors": "",
                    "groups": "",
                    "action": "Mouse0",
                    "isComposite": false,
                    "isPartOfComposite": false
                },
                {
                    "name": "",
                    "id": "bf33da88-da17-4455-a29a-6d75e5e11ef6",
                    "path": "<Touchscreen>/touch0/position",
                    "interactions": "",
                    "processors": "",
                    "groups": "",
                    "action": "Mouse0",
                    "isComposite": false,
                    "isPartOfComposite": false
                },
                {
                    "name": "",
                    "id": "9973c13b-fada-46e4-81a5-3edeb63237dc",
                    "path": "<Mouse>/leftButton",
                    "interactions": "",
                    "processors": "",
                    "groups": "",
                    "action": "Mouse0Down",
                    "isComposite": false,
                    "isPartOfComposite": false
                },
                {
                    "name": "",
                    "id": "1dedb8ea-94ec-4551-920b-945e9eb766ce",
                    "path": "<VirtualMouse>/leftButton",
                    "interactions": "",
                    "processors": "",
                    "groups": "",
                    "action": "Mouse0Down",
                    "isComposite": false,
                    "isPartOfComposite": false
                },
                {
                    "name": "",
                    "id": "fcf5651d-bdb0-4efc-ae68-5c9c45735cc6",
                    "path": "<Touchscreen>/touch0/tap",
                    "interactions": "",
                    "processors": "",
                    "groups": "",
                    "action": "Mouse0Down",
                    "isComposite": false,
                    "isPartOfComposite": false
                },
                {
                    "name": "",
                    "id": "9eabe11a-2d41-4c01-92ef-ea049927f193",
                    "path": "<Mouse>/leftButton",
                    "interactions": "",
                    "processors": "",
                    "groups": "",
                    "action": "Mouse0DTU",
                    "isComposite": false,
                    "isPartOfComposite": false
                },
                {
                    "name": "",
                    "id": "4feaf9bd-2906-4261-a0bb-d0387786f803",
                    "path": "<VirtualMouse>/leftButton",
                    "interactions": "",
                    "processors": "",
                    "groups": "",
                    "action": "Mouse0DTU",
                    "isComposite": false,
                    "isPartOfComposite": false
                },
                {
                    "name": "",
                    "id": "a7b59620-7150-4f92-9ca3-a2dd5f010ee8",
                    "path": "<Touchscreen>/touch0/tap",
                    "interactions": "",
                    "processors": "",
                    "groups": "",
                    "action": "Mouse0DTU",
                    "isComposite": false,
                    "isPartOfComposite": false
                }
            ]
        }
    ],
    "controlSchemes": []
}
)json";

}  // namespace

// One row per action of the JSON map: the name to look up, the wrapper field that caches the
// action, and the listener method its events call. The rows follow the asset's order, but nothing
// depends on that, since the actions are found by name. A new action needs its JSON entry, a
// field, a listener method, an accessor and a row here. The size is written out, so one row too
// many fails to compile, whereas one too few would leave a trailing entry of null member pointers
// that the loops would still visit; change the number together with the rows.
const QXVInput::ActionEntry QXVInput::kActions[21] = {
    {"WSAD", &QXVInput::m_QXVPaly_WSAD, &IQXVPalyActions::OnWSAD},
    {"E", &QXVInput::m_QXVPaly_E, &IQXVPalyActions::OnE},
    {"R", &QXVInput::m_QXVPaly_R, &IQXVPalyActions::OnR},
    {"J", &QXVInput::m_QXVPaly_J, &IQXVPalyActions::OnJ},
    {"K", &QXVInput::m_QXVPaly_K, &IQXVPalyActions::OnK},
    {"L", &QXVInput::m_QXVPaly_L, &IQXVPalyActions::OnL},
    {"ESC", &QXVInput::m_QXVPaly_ESC, &IQXVPalyActions::OnESC},
    {"Tab", &QXVInput::m_QXVPaly_Tab, &IQXVPalyActions::OnTab},
    {"V", &QXVInput::m_QXVPaly_V, &IQXVPalyActions::OnV},
    {"F", &QXVInput::m_QXVPaly_F, &IQXVPalyActions::OnF},
    {"Q", &QXVInput::m_QXVPaly_Q, &IQXVPalyActions::OnQ},
    {"技能1", &QXVInput::m_QXVPaly_技能1, &IQXVPalyActions::On技能1},
    {"技能2", &QXVInput::m_QXVPaly_技能2, &IQXVPalyActions::On技能2},
    {"技能3", &QXVInput::m_QXVPaly_技能3, &IQXVPalyActions::On技能3},
    {"技能4", &QXVInput::m_QXVPaly_技能4, &IQXVPalyActions::On技能4},
    {"AnyKeyDown", &QXVInput::m_QXVPaly_AnyKeyDown, &IQXVPalyActions::OnAnyKeyDown},
    {"AnyKeyDown键盘", &QXVInput::m_QXVPaly_AnyKeyDown键盘, &IQXVPalyActions::OnAnyKeyDown键盘},
    {"AnyKeyDown手柄", &QXVInput::m_QXVPaly_AnyKeyDown手柄, &IQXVPalyActions::OnAnyKeyDown手柄},
    {"Mouse0", &QXVInput::m_QXVPaly_Mouse0, &IQXVPalyActions::OnMouse0},
    {"Mouse0Down", &QXVInput::m_QXVPaly_Mouse0Down, &IQXVPalyActions::OnMouse0Down},
    {"Mouse0DTU", &QXVInput::m_QXVPaly_Mouse0DTU, &IQXVPalyActions::OnMouse0DTU},
};

// Returns a view of the constant text, which lives as long as the program and does not depend on
// the parsed asset, so it stays readable after Dispose. The text begins and ends with a line
// break, which JSON accepts as white space. A composite entry in it heads the parts that follow:
// the WSAD 2DVector is followed by two keys for each direction, W and up arrow for up and so on,
// while the gamepad's left stick and the Android joystick are bound to the same action further
// down, outside the composite.
std::string_view QXVInput::AssetText() { return kAssetText; }

// Each step needs the one before it: the asset has to be parsed before its map can be found, and
// the map before its actions. On completion each field named in the table points at an action of
// this asset, which is the state the accessors rely on. Nothing is enabled here; that is left to
// Enable on the wrapper or on the map view.
QXVInput::QXVInput() {
    // Each wrapper parses the text for itself, so two wrappers hold separate assets, and enabling,
    // masking or restricting the devices of one goes through that wrapper's own asset.
    asset_ = eng::InputActionAsset::FromJson(kAssetText);
    // The name has to match the map's name in the JSON, spelled "QXVPaly" there too; renaming
    // either one alone breaks the lookup.
    m_QXVPaly = asset_->FindActionMap("QXVPaly", true);
    // Fills the cached fields through pointers to members. The dot binds more tightly than the
    // arrow-star operator, so this reads as this->*(a.field). For the row "E", the action named
    // "E" is looked up in the map and stored in m_QXVPaly_E. Passing true asks for a failure on an
    // unknown name, so a mismatch between table and JSON shows up at construction and not at the
    // first use of the action.
    for (const ActionEntry& a : kActions) this->*a.field = m_QXVPaly->FindAction(a.name, true);
}

// Leaves the release of the asset to the members' own destructors and does not go through Dispose.
// References obtained from the accessors point into the asset and must not be used once the
// wrapper has gone.
QXVInput::~QXVInput() = default;

// The common gate of the forwarders below: each one reaches the asset through this method and so
// inherits its check. It is const yet returns a mutable reference, because the constness covers
// the wrapper's own members and not the asset it points to. That is why a const method such as
// FindAction can hand out a mutable action.
eng::InputActionAsset& QXVInput::asset() const {
    // An empty pointer means that Dispose has run, since the constructor sets it. Throwing gives
    // the caller a clear error where the dereference below would be undefined behaviour.
    if (!asset_) throw eng::InputActionError("QXVInput: the asset has been disposed");
    return *asset_;
}

// The counterpart of asset() for single actions. It takes a pointer to one of the cached fields
// instead of a name, so an accessor costs a check and a member read, with no search through the
// map. The named accessors and the listener registration both go through it.
eng::InputAction& QXVInput::Action(ActionField field) const {
    // Tests the asset and not the field itself: Dispose clears both together, so a live asset
    // implies that the cached fields are set. Without this test a call after Dispose would
    // dereference a null action.
    if (!asset_) throw eng::InputActionError("QXVInput: the asset has been disposed");
    // The inner parentheses are required, because the result of this->*field is the pointer and
    // the leading star then dereferences it.
    return *(this->*field);
}

// Covers the bindings of the whole asset, with composite headers and their parts stored as
// separate entries in the JSON. The vector belongs to the caller, but the pointers in it do not
// convey ownership and should not be kept past Dispose.
std::vector<const eng::InputBinding*> QXVInput::bindings() const { return asset().bindings(); }
// Looks up by text at run time, for callers that hold a name or id as data; code that knows the
// action when it is written can use the typed accessors, which need no search. After Dispose this
// throws even when throwIfNotFound is false, because the check for a live asset comes first.
eng::InputAction* QXVInput::FindAction(std::string_view actionNameOrId, bool throwIfNotFound) const {
    return asset().FindAction(actionNameOrId, throwIfNotFound);
}
// Passes the mask and the output pointer straight to the asset. The found action, if one is
// written to the output, belongs to the asset and not to the caller.
int QXVInput::FindBinding(const eng::InputBinding& bindingMask, eng::InputAction** action) const {
    return asset().FindBinding(bindingMask, action);
}
// Returns a reference into the asset and not a copy, so it must not be held across Dispose. An
// empty optional is distinct from a mask that is present.
const std::optional<eng::InputBinding>& QXVInput::bindingMask() const { return asset().bindingMask(); }
// The mask is taken by value and moved on, so a caller passing a temporary pays for no extra copy.
// It is set on the asset and therefore concerns the bindings of all actions, not those of one
// accessor.
void QXVInput::SetBindingMask(std::optional<eng::InputBinding> mask) { asset().SetBindingMask(std::move(mask)); }
// The optional separates two cases a plain vector could not: no device list at all, and a list
// that is present but has no entries. Like the mask, it is returned by reference into the asset.
const std::optional<std::vector<eng::InputDeviceKind>>& QXVInput::devices() const { return asset().devices(); }
// Replaces the whole list; to add one device kind, copy the current list, extend the copy and pass
// that in. The restriction is per asset, so another wrapper keeps its own.
void QXVInput::SetDevices(std::optional<std::vector<eng::InputDeviceKind>> devices) {
    asset().SetDevices(std::move(devices));
}
// The embedded text declares an empty array of schemes, and the groups of its bindings are blank
// as well, so there is no scheme here to select bindings by.
const eng::Json& QXVInput::controlSchemes() const { return asset().controlSchemes(); }
// Answers for this wrapper's asset only. An action taken from a second QXVInput has the same name
// but is a different object. After Dispose the question throws and does not come back as false.
bool QXVInput::Contains(const eng::InputAction* action) const { return asset().Contains(action); }
// Acts on the whole asset. As the JSON holds a single map, this reaches the same 21 actions as
// Enable on the map view; the two would differ once a second map were added.
void QXVInput::Enable() { asset().Enable(); }
// The counterpart for the whole asset. It leaves the listener list and the subscriptions in place,
// so enabling again needs no new AddCallbacks.
void QXVInput::Disable() { asset().Disable(); }
// Gives the actions as a vector of the caller's own, so it can be looped over freely, while the
// actions it points to remain the asset's and end with it.
std::vector<eng::InputAction*> QXVInput::GetEnumerator() const { return asset().actions(); }

// Ends the wrapper's use of the asset while the wrapper object itself stays alive. From here on
// the accessors and forwarders throw InputActionError. A second call does no harm: it resets an
// empty pointer and stores null over null. Listeners should be removed before this call, because
// removing them goes through Action, which throws afterwards.
void QXVInput::Dispose() {
    asset_.reset();
    // The map and the actions belong to the asset, so the cached pointers would dangle after the
    // reset above; they are cleared, not deleted.
    m_QXVPaly = nullptr;
    // Walks the same table as the constructor, so a field filled there is also cleared here
    // without a second list to maintain.
    for (const ActionEntry& a : kActions) this->*a.field = nullptr;
}

// ---- QXVPalyActions ------------------------------------------------------------------------------

eng::InputAction& QXVInput::QXVPalyActions::WSAD() const { return m_Wrapper->Action(&QXVInput::m_QXVPaly_WSAD); }
// Bound to the E key and to the gamepad's right trigger. The trigger is also the modifier in the
// gamepad chords of 技能1 to 技能4, so holding it for a skill works a control that belongs to this
// action too.
eng::InputAction& QXVInput::QXVPalyActions::E() const { return m_Wrapper->Action(&QXVInput::m_QXVPaly_E); }
// Bound to the R key and the gamepad's left shoulder. The shoulder also belongs to AnyKeyDown手柄,
// so one press concerns both actions.
eng::InputAction& QXVInput::QXVPalyActions::R() const { return m_Wrapper->Action(&QXVInput::m_QXVPaly_R); }
// Bound to the J key and the gamepad's west face button. The same face button completes the chord
// of 技能1 when the right trigger is held.
eng::InputAction& QXVInput::QXVPalyActions::J() const { return m_Wrapper->Action(&QXVInput::m_QXVPaly_J); }
// Bound to the K key and the gamepad's north face button, which is also the second half of the 技能2
// chord.
eng::InputAction& QXVInput::QXVPalyActions::K() const { return m_Wrapper->Action(&QXVInput::m_QXVPaly_K); }
// Bound to the L key and the gamepad's east face button. That button has the most uses in the
// asset: it also completes the 技能4 chord and belongs to both AnyKeyDown and AnyKeyDown手柄, so
// rebinding it here leaves three other actions on it.
eng::InputAction& QXVInput::QXVPalyActions::L() const { return m_Wrapper->Action(&QXVInput::m_QXVPaly_L); }
// Bound to Escape and the gamepad's start button. Besides Mouse0Down it is the only Button action
// whose initialStateCheck is true; in the Input System's format this makes an action look at
// controls that are already held when it is enabled. Keep that in mind when it is enabled while
// the key is still down.
eng::InputAction& QXVInput::QXVPalyActions::ESC() const { return m_Wrapper->Action(&QXVInput::m_QXVPaly_ESC); }
// Bound to the Tab key and to left on the gamepad's directional pad. The other three pad
// directions are bound only to AnyKeyDown手柄.
eng::InputAction& QXVInput::QXVPalyActions::Tab() const { return m_Wrapper->Action(&QXVInput::m_QXVPaly_Tab); }
// Has a single binding, the V key, so no gamepad control reaches this action.
eng::InputAction& QXVInput::QXVPalyActions::V() const { return m_Wrapper->Action(&QXVInput::m_QXVPaly_V); }
// The F key is the only control bound to this action; a gamepad has none for it.
eng::InputAction& QXVInput::QXVPalyActions::F() const { return m_Wrapper->Action(&QXVInput::m_QXVPaly_F); }
// The Q key is the only control bound to this action, so like F and V it is out of a gamepad
// player's reach.
eng::InputAction& QXVInput::QXVPalyActions::Q() const { return m_Wrapper->Action(&QXVInput::m_QXVPaly_Q); }
// Bound to the 1 key, and on the gamepad to a OneModifier composite: right trigger held as the
// modifier, west face button as the binding. Both controls also stand alone in the asset, as E and
// J, so a change to either of those bindings should be weighed against this chord.
eng::InputAction& QXVInput::QXVPalyActions::技能1() const { return m_Wrapper->Action(&QXVInput::m_QXVPaly_技能1); }
// Bound to the 2 key, or to the right trigger held with the north face button. On their own these
// two controls are E and K.
eng::InputAction& QXVInput::QXVPalyActions::技能2() const { return m_Wrapper->Action(&QXVInput::m_QXVPaly_技能2); }
// Bound to the 3 key, or to the right trigger held with the south face button. Unlike the face
// buttons of the other three skills, south has no J, K or L action of its own; alone it is bound
// just to AnyKeyDown and AnyKeyDown手柄.
eng::InputAction& QXVInput::QXVPalyActions::技能3() const { return m_Wrapper->Action(&QXVInput::m_QXVPaly_技能3); }
// Bound to the 4 key, or to the right trigger held with the east face button, which alone is L. In
// each of the four skills the trigger is the modifier part and the face button the bound part, so
// moving the chords to another modifier means editing four composites in the JSON.
eng::InputAction& QXVInput::QXVPalyActions::技能4() const { return m_Wrapper->Action(&QXVInput::m_QXVPaly_技能4); }
// Spans several devices: any keyboard key, the left mouse button, the gamepad's south and east
// buttons and a touch press. On the gamepad it is narrow, so a press of north, west, a shoulder or
// a trigger does not count here; AnyKeyDown手柄 has the wide gamepad set.
eng::InputAction& QXVInput::QXVPalyActions::AnyKeyDown() const {
    return m_Wrapper->Action(&QXVInput::m_QXVPaly_AnyKeyDown);
}
// Listens to the keyboard's anyKey alone. Mouse, touch and gamepad leave it untouched, so together
// with AnyKeyDown手柄 it lets a caller tell which of the two kinds of device is in use.
eng::InputAction& QXVInput::QXVPalyActions::AnyKeyDown键盘() const {
    return m_Wrapper->Action(&QXVInput::m_QXVPaly_AnyKeyDown键盘);
}
// Carries 22 gamepad bindings: four directions each for the left stick, the right stick and the
// directional pad, plus select, start, two shoulders, two triggers and four face buttons. Pressing
// a stick in is not among them. Stick directions are included, so movement alone sets it off and
// it is no pure button test. Almost all gamepad controls used by other actions appear here as
// well.
eng::InputAction& QXVInput::QXVPalyActions::AnyKeyDown手柄() const {
    return m_Wrapper->Action(&QXVInput::m_QXVPaly_AnyKeyDown手柄);
}
// The pointer's position as a Vector2, from the mouse, the virtual mouse or the first touch. It is
// a Value action and reports where the pointer is; whether it is pressed comes from Mouse0Down or
// Mouse0DTU, which have to be read beside it.
eng::InputAction& QXVInput::QXVPalyActions::Mouse0() const { return m_Wrapper->Action(&QXVInput::m_QXVPaly_Mouse0); }
// The press that goes with Mouse0: left button of the mouse or virtual mouse, or a tap of the
// first touch. Its touch binding is tap and not press, whereas AnyKeyDown listens to the press of
// any touch, so the two can answer differently to a finger that is held down.
eng::InputAction& QXVInput::QXVPalyActions::Mouse0Down() const {
    return m_Wrapper->Action(&QXVInput::m_QXVPaly_Mouse0Down);
}
// Has the same three controls as Mouse0Down but is declared as a Value of type Axis and not as a
// Button. It is thus read as a number that follows the control, while Mouse0Down is meant for the
// press itself. A change to the pointer buttons has to be made in both actions to keep them in
// step.
eng::InputAction& QXVInput::QXVPalyActions::Mouse0DTU() const {
    return m_Wrapper->Action(&QXVInput::m_QXVPaly_Mouse0DTU);
}

// Gives the map itself, for what the view does not wrap. The three methods below go through it, so
// they share its check.
eng::InputActionMap& QXVInput::QXVPalyActions::Get() const {
    // Called only for its exception; the returned reference is dropped on purpose. Removing the
    // line would let the next one dereference the null map that Dispose leaves behind.
    m_Wrapper->asset();  // throws once disposed
    return *m_Wrapper->m_QXVPaly;
}
// Enables this map alone, which makes it the call to choose when input is switched by map. The
// view is const because it holds nothing but a pointer to the wrapper; the state that changes is
// in the map.
void QXVInput::QXVPalyActions::Enable() const { Get().Enable(); }
// Stops the map without touching subscriptions, so listeners added before are still in place at
// the next Enable.
void QXVInput::QXVPalyActions::Disable() const { Get().Disable(); }
// Asks the map directly and keeps no flag of its own, so the answer also reflects an Enable or
// Disable made through the wrapper. After Dispose it throws and does not return false.
bool QXVInput::QXVPalyActions::enabled() const { return Get().enabled(); }

// Subscribes one listener to the started, performed and canceled events of each action, which
// makes 21 times 3, or 63, subscriptions. Several listeners can be registered side by side;
// SetCallbacks is the way to have exactly one. The wrapper stores plain pointers and takes no
// ownership, so a listener has to be removed before it is destroyed, or the next input event would
// call into a dead object.
void QXVInput::QXVPalyActions::AddCallbacks(IQXVPalyActions* instance) const {
    auto& list = m_Wrapper->m_QXVPalyActionsCallbackInterfaces;
    // Registering the same listener twice is ignored; otherwise each of its methods would run
    // twice per event. Null is ignored as well, and SetCallbacks relies on that to clear the
    // listeners without adding a new one.
    if (!instance || std::find(list.begin(), list.end(), instance) != list.end()) return;
    // The list is what makes the duplicate test above and the later removal possible, so it must
    // name exactly the listeners that hold subscriptions.
    list.push_back(instance);
    for (const ActionEntry& a : kActions) {
        // Going through Action and not the raw field means that a disposed wrapper raises an error
        // here instead of dereferencing null.
        eng::InputAction& action = m_Wrapper->Action(a.field);
        // Copies the listener pointer and the method pointer into the closure, which therefore
        // does not refer to the loop variable. The parentheses around instance->*fn are needed,
        // because a call binds more tightly than the arrow-star operator. For the row "J" the
        // closure calls instance->OnJ(c).
        auto call = [instance, fn = a.callback](const CallbackContext& c) { (instance->*fn)(c); };
        // The second argument tags the subscription with its listener. Closures cannot be compared
        // with each other, so this tag is what UnregisterCallbacks uses to find them again; it has
        // to be the same pointer in all three calls.
        action.started.Add(call, instance);
        // The same closure serves all three events, so a listener's method runs for each phase of
        // an action and has to tell them apart from the context it receives. A method that ignores
        // the phase would act on the press and again on the release.
        action.performed.Add(call, instance);
        action.canceled.Add(call, instance);
    }
}

// Undoes the subscriptions only and leaves the list alone; keeping the list in step is up to the
// callers, which do it in different ways. RemoveCallbacks erases one entry, while SetCallbacks
// clears the list as a whole.
void QXVInput::QXVPalyActions::UnregisterCallbacks(IQXVPalyActions* instance) const {
    if (!instance) return;
    // Uses the same table as AddCallbacks, so the set of actions left is exactly the set that was
    // joined.
    for (const ActionEntry& a : kActions) {
        eng::InputAction& action = m_Wrapper->Action(a.field);
        // Removes by owner tag and not by closure, so other listeners on the same action keep
        // their subscriptions. All three events have to be covered, or the listener would still be
        // called for the phase left out.
        action.started.RemoveOwner(instance);
        action.performed.RemoveOwner(instance);
        action.canceled.RemoveOwner(instance);
    }
}

// Takes one listener off and leaves the others registered. This is the call a listener needs
// before it is destroyed. It can be made more than once, as the second call finds nothing and
// returns.
void QXVInput::QXVPalyActions::RemoveCallbacks(IQXVPalyActions* instance) const {
    auto& list = m_Wrapper->m_QXVPalyActionsCallbackInterfaces;
    auto it = std::find(list.begin(), list.end(), instance);
    // A listener that was never added, or was already removed, ends here without a walk through
    // the 21 actions. Null ends here too, since AddCallbacks never puts it on the list.
    if (it == list.end()) return;
    // Erasing invalidates the iterator, but the next line uses the pointer passed in and not the
    // iterator, so this order works.
    list.erase(it);
    UnregisterCallbacks(instance);
}

// Replaces all registered listeners with the given one. With listeners A and B on the list, a call
// with A unsubscribes both, empties the list and then subscribes A afresh, leaving A alone with
// one set of subscriptions. A call with null leaves no listener at all.
void QXVInput::QXVPalyActions::SetCallbacks(IQXVPalyActions* instance) const {
    auto& list = m_Wrapper->m_QXVPalyActionsCallbackInterfaces;
    // Calls UnregisterCallbacks and not RemoveCallbacks, because the latter erases from the list
    // being walked here and would invalidate the loop's iterators.
    for (IQXVPalyActions* item : list) UnregisterCallbacks(item);
    // Must come before AddCallbacks. If the old entries were still present, a listener that was on
    // the list already would be taken for a duplicate and turned away, although its subscriptions
    // have just been removed, and it would receive no further events.
    list.clear();
    AddCallbacks(instance);
}
