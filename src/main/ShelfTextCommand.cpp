/*
 * Adds the shelf-text subcommand, which turns a shelf location code into readable text through
 * MapUtil::getBookName and prints it.
 */
#include <iostream>
#include <memory>
#include <string>

#include "main/Commands.h"
#include "map/MapUtil.h"

namespace commands {

Command addShelfText(CLI::App& cli) {
    // Shared with the returned callback, because the parser fills the string after this function
    // has returned.
    auto code = std::make_shared<std::string>();
    CLI::App* app = cli.add_subcommand("shelf-text", "Print the readable text of a shelf location code");
    app->add_option("CODE", *code, "shelf location code, e.g. 3F1Q01A020301")->required();
    return {app, [code] {
                std::string text = MapUtil::getBookName(*code);
                if (text.empty()) {
                    std::cerr << "shelf-text: \"" << *code << "\" starts with no known region prefix\n";
                    return 1;
                }
                std::cout << text << "\n";
                return 0;
            }};
}

}  // namespace commands
